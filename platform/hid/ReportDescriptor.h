// What a HID report descriptor declares, summed up as a HID class driver's
// capability summary counts it (the diagnostics print it), and where Linux
// keeps the descriptor of a hidraw node.
#pragma once

#include <string>
#include <vector>

namespace platform::hid {

struct ReportCaps {
    unsigned UsagePage = 0, Usage = 0;  // of the top-level collection
    // Longest report of each kind in bytes, its report ID byte included
    // (counted also when reports are not numbered); 0 when there is none.
    unsigned InputLength = 0, OutputLength = 0, FeatureLength = 0;
    unsigned LinkCollectionNodes = 0;
    // Per kind: button and value capabilities (one per usage or usage range
    // of a data field; one-bit fields and arrays are buttons) and data
    // indices (one per control: the report count of a variable field, the
    // usages of an array).
    unsigned InputButtonCaps = 0, InputValueCaps = 0, InputDataIndices = 0;
    unsigned OutputButtonCaps = 0, OutputValueCaps = 0, OutputDataIndices = 0;
    unsigned FeatureButtonCaps = 0, FeatureValueCaps = 0, FeatureDataIndices = 0;
};

// Reads the short items of a descriptor (long items are skipped; a truncated
// item ends the reading).
ReportCaps ParseReportDescriptor(const std::vector<unsigned char>& descriptor);

// The descriptor of the hidraw node at devicePath (/dev/hidrawN) from sysfs;
// empty when the path is no hidraw node or the file cannot be read.
std::vector<unsigned char> ReadReportDescriptor(const std::string& devicePath);

}  // namespace platform::hid
