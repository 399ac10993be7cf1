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

// The I2C log text, e.g. "S 9E+ EE+ P S 9E+ AA+ Sr 9F+ r19+ r80- P".
inline std::string I2cLog() {
    const std::size_t length = qboxemu_i2c_log_text(nullptr, 0);
    std::string text(length + 1, '\0');
    qboxemu_i2c_log_text(text.data(), text.size());
    text.resize(length);
    return text;
}
