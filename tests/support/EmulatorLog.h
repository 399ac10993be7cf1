// What went over the wire, as the board emulator logged it: output reports
// written by the host, input reports it took, and the I2C traffic as text.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <vector>

#include "QboxEmulator.h"

using Report = std::array<unsigned char, 3>;

inline std::vector<Report> OutputReports() {
    std::vector<Report> out(qboxemu_output_report_count());
    for (std::size_t i = 0; i < out.size(); ++i) qboxemu_output_report(i, out[i].data());
    return out;
}

inline std::vector<Report> InputReports() {
    std::vector<Report> in(qboxemu_input_report_count());
    for (std::size_t i = 0; i < in.size(); ++i) qboxemu_input_report(i, in[i].data());
    return in;
}

// An output report as the line operation it asks for: a read request
// "read P0.0", a write "low P0.5", "release P0.5" or "level 15 P0.5"; any
// other command as "command N".
inline std::string LineOperation(const Report& r) {
    const int port = r[1] >> 4, code = r[1] & 0x0F;
    const auto bitOf = [](unsigned mask) {
        for (int b = 0; b < 8; ++b)
            if (mask == (1u << b)) return b;
        return -1;
    };
    const auto line = [&](int bit) { return " P" + std::to_string(port) + "." + std::to_string(bit); };
    if (code == 6 || code == 7) return "read" + line(bitOf(r[2]));
    if (code == 1) return "release" + line(bitOf(r[2]));
    if (code == 2) return "low" + line(bitOf(static_cast<unsigned char>(~r[2])));
    if (code == 5) return "level " + std::to_string(r[2] >> 4) + line(r[2] & 0x0F);
    return "command " + std::to_string(r[1]);
}

// The output reports since the last clear as line operations.
inline std::vector<std::string> LineOperations() {
    std::vector<std::string> out;
    for (const Report& r : OutputReports()) out.push_back(LineOperation(r));
    return out;
}

// The I2C log text, e.g. "S 9E+ EE+ P S 9E+ AA+ Sr 9F+ r19+ r80- P".
inline std::string I2cLog() {
    const std::size_t length = qboxemu_i2c_log_text(nullptr, 0);
    std::string text(length + 1, '\0');
    qboxemu_i2c_log_text(text.data(), text.size());
    text.resize(length);
    return text;
}
