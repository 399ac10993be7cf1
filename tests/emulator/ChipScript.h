// Drives one emulated chip through its slave interface, byte by byte, from a
// script in the notation of the emulator's I2C log, with no bus and no board:
//   S, Sr, P   START, repeated START, STOP
//   XX         a byte the host writes (two hex digits; after S or Sr it is
//              the address byte, acknowledged only by a chip of that address)
//   r          a byte the host reads
//   +N         N microseconds pass
// The transcript shows S, Sr and P as written, each written byte followed by
// the chip's acknowledge (+ or -), and each read byte as rXX. Time tokens
// leave no trace.
#pragma once

#include <cstdio>
#include <sstream>
#include <string>

#include "I2cSlave.h"

class ChipScript {
public:
    explicit ChipScript(qboxemu::I2cSlave& chip) : chip_(chip) {}

    std::string Run(const std::string& script) {
        std::istringstream in(script);
        std::string token, out;
        const auto emit = [&out](const std::string& piece) { out += (out.empty() ? "" : " ") + piece; };
        while (in >> token) {
            if (token == "S" || token == "Sr") {
                if (selected_) chip_.Stop(true, now_);
                selected_ = false;
                expectAddress_ = true;
                emit(token);
            } else if (token == "P") {
                if (selected_) chip_.Stop(false, now_);
                selected_ = false;
                emit(token);
            } else if (token == "r") {
                char piece[8];
                std::snprintf(piece, sizeof piece, "r%02X", selected_ ? chip_.ReadByte(now_) : 0xFF);
                emit(piece);
            } else if (token[0] == '+') {
                now_ += std::stoll(token.substr(1));
            } else {
                const auto byte = static_cast<std::uint8_t>(std::stoul(token, nullptr, 16));
                bool ack = false;
                if (expectAddress_) {
                    expectAddress_ = false;
                    selected_ = (byte >> 1) == chip_.Address() && chip_.Addressed((byte & 1) != 0, now_);
                    ack = selected_;
                } else {
                    ack = selected_ && chip_.WriteByte(byte, now_);
                }
                emit(token + (ack ? "+" : "-"));
            }
        }
        return out;
    }
    qboxemu::Micros Now() const { return now_; }

private:
    qboxemu::I2cSlave& chip_;
    qboxemu::Micros now_ = 0;
    bool selected_ = false;
    bool expectAddress_ = false;
};
