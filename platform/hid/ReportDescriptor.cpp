/*
 * Walks a HID report descriptor item by item and works out the report lengths, the button, value
 * and data index counts, and the first collection's usage. Global items change a running state
 * that lasts until changed or popped, local items gather usages for the next main item, and each
 * main item combines the two into the totals. Report lengths are computed after the walk, because
 * fields of one report may be spread over the descriptor. ReadReportDescriptor supplies such bytes
 * from sysfs for a hidraw path.
 */
#include "ReportDescriptor.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <iterator>
#include <map>

namespace platform::hid {

namespace {

struct Globals {
    unsigned UsagePage = 0, ReportSize = 0, ReportCount = 0, ReportId = 0;
};

// Describes the next main item and is reset after it, whereas Globals carry over.
struct Locals {
    unsigned Entries = 0;  // usages and complete usage ranges
    unsigned Usages = 0;   // usages named one by one or covered by the ranges
    unsigned FirstUsage = 0, FirstUsagePage = 0;
    bool HaveMinimum = false;
    unsigned Minimum = 0;
};

enum Kind { Input, Output, Feature };

}  // namespace

ReportCaps ParseReportDescriptor(const std::vector<unsigned char>& d) {
    ReportCaps caps;
    Globals globals;
    std::vector<Globals> pushed;
    Locals locals;
    bool topLevelSeen = false;
    // Bits per report ID, by kind.
    std::array<std::map<unsigned, unsigned>, 3> bits;
    unsigned* buttonCaps[] = {&caps.InputButtonCaps, &caps.OutputButtonCaps, &caps.FeatureButtonCaps};
    unsigned* valueCaps[] = {&caps.InputValueCaps, &caps.OutputValueCaps, &caps.FeatureValueCaps};
    unsigned* dataIndices[] = {&caps.InputDataIndices, &caps.OutputDataIndices, &caps.FeatureDataIndices};

    for (size_t i = 0; i < d.size();) {
        const unsigned char prefix = d[i];
        if (prefix == 0xFE) {  // long item: size, tag, data
            if (i + 1 >= d.size()) break;
            // Skips the three header bytes and the data. If that passes the end, the loop
            // condition stops the walk.
            i += 3 + d[i + 1];
            continue;
        }
        // The two low bits code the data size: 0, 1 and 2 stand for themselves, 3 means four
        // bytes.
        const size_t size = (prefix & 3) == 3 ? 4 : (prefix & 3);
        // An item cut off by the end of the data stops the walk; what was counted so far is kept.
        if (i + 1 + size > d.size()) break;
        unsigned value = 0;
        // Data is little-endian: bytes 34 12 give 0x1234.
        for (size_t k = 0; k < size; ++k) value |= static_cast<unsigned>(d[i + 1 + k]) << (8 * k);
        i += 1 + size;

        switch (prefix & 0xFC) {
            // global items
            case 0x04: globals.UsagePage = value; break;
            case 0x74: globals.ReportSize = value; break;
            case 0x84: globals.ReportId = value & 0xFF; break;
            case 0x94: globals.ReportCount = value; break;
            case 0xA4: pushed.push_back(globals); break;
            case 0xB4:
                if (!pushed.empty()) {
                    globals = pushed.back();
                    pushed.pop_back();
                }
                break;
            // local items
            case 0x08:
                if (locals.Entries == 0) {
                    locals.FirstUsage = value & 0xFFFF;
                    // A four-byte usage carries its own page in the upper half; a shorter one
                    // takes the page in force at this point.
                    locals.FirstUsagePage = size == 4 ? value >> 16 : globals.UsagePage;
                }
                ++locals.Entries;
                ++locals.Usages;
                break;
            case 0x18:
                locals.HaveMinimum = true;
                locals.Minimum = value;
                break;
            case 0x28:
                if (locals.HaveMinimum && value >= locals.Minimum) {
                    ++locals.Entries;
                    // A range from 1 to 8 is one entry but adds 8 - 1 + 1 = 8 usages. A maximum
                    // without a minimum, or below it, adds nothing.
                    locals.Usages += value - locals.Minimum + 1;
                }
                locals.HaveMinimum = false;
                break;
            // main items
            case 0xA0:
                ++caps.LinkCollectionNodes;
                // Later collections, nested or not, just raise the node count.
                if (!topLevelSeen) {
                    topLevelSeen = true;
                    caps.UsagePage = locals.Entries ? locals.FirstUsagePage : globals.UsagePage;
                    caps.Usage = locals.FirstUsage;
                }
                break;
            case 0x80:
            case 0x90:
            case 0xB0: {
                const Kind kind = (prefix & 0xFC) == 0x80 ? Input : (prefix & 0xFC) == 0x90 ? Output : Feature;
                // Constant fields are padding but take up room in the report, so their bits are
                // counted before the test below.
                bits[kind][globals.ReportId] += globals.ReportSize * globals.ReportCount;
                const bool constant = value & 0x01;
                const bool variable = value & 0x02;
                if (!constant) {
                    // One-bit fields and arrays count as buttons, other variable fields as values.
                    // Eight one-bit variable fields with the usage range 1 to 8 add one button cap
                    // and eight data indices. An array adds an index per usage instead, since its
                    // fields report which usage is active. A field without usages still counts as
                    // one cap.
                    const bool button = globals.ReportSize == 1 || !variable;
                    *(button ? buttonCaps[kind] : valueCaps[kind]) += std::max(locals.Entries, 1u);
                    *dataIndices[kind] += variable ? globals.ReportCount : locals.Usages;
                }
                break;
            }
            default: break;
        }
        if ((prefix & 0x0C) == 0x00) locals = Locals{};  // a main item ends the local items
    }

    unsigned* lengths[] = {&caps.InputLength, &caps.OutputLength, &caps.FeatureLength};
    // The longest report of each kind decides, rounded up to bytes plus one for the report ID: 16
    // bits give (16 + 7) / 8 + 1 = 3. A kind without any bits gets 0, with no ID byte.
    for (int kind = 0; kind < 3; ++kind) {
        unsigned longest = 0;
        for (const auto& [id, count] : bits[kind]) longest = std::max(longest, count);
        *lengths[kind] = longest ? (longest + 7) / 8 + 1 : 0;
    }
    return caps;
}

std::vector<unsigned char> ReadReportDescriptor(const std::string& devicePath) {
    const std::string prefix = "/dev/hidraw";
    if (devicePath.compare(0, prefix.size(), prefix) != 0) return {};
    const std::string number = devicePath.substr(prefix.size());
    // Only one to six digits may follow the prefix, so the number cannot lead the path built from
    // it into another folder. "/dev/hidraw3" reads the descriptor of hidraw3 without opening the
    // device node.
    if (number.empty() || number.size() > 6 || number.find_first_not_of("0123456789") != std::string::npos)
        return {};
    std::ifstream in("/sys/class/hidraw/hidraw" + number + "/device/report_descriptor", std::ios::binary);
    if (!in) return {};
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace platform::hid
