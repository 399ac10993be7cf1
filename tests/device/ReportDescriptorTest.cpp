// The report-descriptor summary of the diagnostics, on a few descriptors
// whose capabilities are known: the board's own, a boot keyboard, a mouse,
// numbered reports with a feature report, and broken ones.
#include <gtest/gtest.h>

#include <vector>

#include "ReportDescriptor.h"

namespace {

using platform::hid::ParseReportDescriptor;
using platform::hid::ReportCaps;

ReportCaps Caps(unsigned page, unsigned usage, unsigned in, unsigned out, unsigned feature, unsigned collections) {
    ReportCaps c;
    c.UsagePage = page;
    c.Usage = usage;
    c.InputLength = in;
    c.OutputLength = out;
    c.FeatureLength = feature;
    c.LinkCollectionNodes = collections;
    return c;
}

TEST(ReportDescriptor, CapabilitiesOfKnownDescriptors) {
    struct Case {
        const char* name;
        std::vector<unsigned char> descriptor;
        ReportCaps caps;
    };
    // The board: two vendor bytes each way, no report IDs.
    ReportCaps board = Caps(0xFF00, 0x01, 3, 3, 0, 1);
    board.InputValueCaps = board.OutputValueCaps = 1;
    board.InputDataIndices = board.OutputDataIndices = 2;
    // Boot keyboard: 8 modifier bits, a reserved byte, a 6-key array of usages
    // 0..101 in; 5 LED bits and padding out.
    ReportCaps keyboard = Caps(0x01, 0x06, 9, 2, 0, 1);
    keyboard.InputButtonCaps = 2;
    keyboard.InputDataIndices = 8 + 102;
    keyboard.OutputButtonCaps = 1;
    keyboard.OutputDataIndices = 5;
    // Mouse: 3 buttons and padding, then X and Y, in a physical collection.
    ReportCaps mouse = Caps(0x01, 0x02, 4, 0, 0, 2);
    mouse.InputButtonCaps = 1;
    mouse.InputValueCaps = 2;
    mouse.InputDataIndices = 3 + 2;
    // Report 1 of 4 bytes and report 2 of 16 bytes in, a 16-bit feature
    // between Push and Pop, 16 bytes out, a long item.
    ReportCaps numbered = Caps(0xFF00, 0x01, 17, 17, 3, 1);
    numbered.InputValueCaps = 2;
    numbered.InputDataIndices = 4 + 16;
    numbered.FeatureValueCaps = 1;
    numbered.FeatureDataIndices = 1;
    numbered.OutputValueCaps = 1;
    numbered.OutputDataIndices = 16;
    // Cut short inside its first data item: the collection is all there is.
    const ReportCaps truncated = Caps(0x01, 0x02, 0, 0, 0, 1);

    const Case cases[] = {
        {"board",
         {0x06, 0x00, 0xFF, 0x09, 0x01, 0xA1, 0x01, 0x15, 0x00, 0x26, 0xFF, 0x00, 0x75, 0x08, 0x95, 0x02, 0x09,
          0x01, 0x81, 0x02, 0x95, 0x02, 0x09, 0x01, 0x91, 0x02, 0xC0},
         board},
        {"boot keyboard",
         {0x05, 0x01, 0x09, 0x06, 0xA1, 0x01, 0x05, 0x07, 0x19, 0xE0, 0x29, 0xE7, 0x15, 0x00, 0x25, 0x01,
          0x75, 0x01, 0x95, 0x08, 0x81, 0x02, 0x95, 0x01, 0x75, 0x08, 0x81, 0x01, 0x95, 0x05, 0x75, 0x01,
          0x05, 0x08, 0x19, 0x01, 0x29, 0x05, 0x91, 0x02, 0x95, 0x01, 0x75, 0x03, 0x91, 0x01, 0x95, 0x06,
          0x75, 0x08, 0x15, 0x00, 0x25, 0x65, 0x05, 0x07, 0x19, 0x00, 0x29, 0x65, 0x81, 0x00, 0xC0},
         keyboard},
        {"mouse",
         {0x05, 0x01, 0x09, 0x02, 0xA1, 0x01, 0x09, 0x01, 0xA1, 0x00, 0x05, 0x09, 0x19, 0x01, 0x29, 0x03,
          0x15, 0x00, 0x25, 0x01, 0x95, 0x03, 0x75, 0x01, 0x81, 0x02, 0x95, 0x01, 0x75, 0x05, 0x81, 0x01,
          0x05, 0x01, 0x09, 0x30, 0x09, 0x31, 0x15, 0x81, 0x25, 0x7F, 0x75, 0x08, 0x95, 0x02, 0x81, 0x06,
          0xC0, 0xC0},
         mouse},
        {"numbered reports, feature, push and pop, long item",
         {0x06, 0x00, 0xFF, 0x09, 0x01, 0xA1, 0x01, 0x85, 0x01, 0x75, 0x08, 0x95, 0x04, 0x09, 0x02, 0x81,
          0x02, 0x85, 0x02, 0x95, 0x10, 0x09, 0x03, 0x81, 0x02, 0xA4, 0x75, 0x10, 0x95, 0x01, 0x09, 0x04,
          0xB1, 0x02, 0xB4, 0x09, 0x05, 0x91, 0x02, 0xFE, 0x02, 0x10, 0xAA, 0xBB, 0xC0},
         numbered},
        {"truncated", {0x05, 0x01, 0x09, 0x02, 0xA1, 0x01, 0x75, 0x08, 0x95, 0x02, 0x81}, truncated},
        {"long item cut short", {0xFE, 0x20, 0x01, 0x00}, ReportCaps{}},
        {"empty", {}, ReportCaps{}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ReportCaps got = ParseReportDescriptor(c.descriptor);
        EXPECT_EQ(got.UsagePage, c.caps.UsagePage);
        EXPECT_EQ(got.Usage, c.caps.Usage);
        EXPECT_EQ(got.InputLength, c.caps.InputLength);
        EXPECT_EQ(got.OutputLength, c.caps.OutputLength);
        EXPECT_EQ(got.FeatureLength, c.caps.FeatureLength);
        EXPECT_EQ(got.LinkCollectionNodes, c.caps.LinkCollectionNodes);
        EXPECT_EQ(got.InputButtonCaps, c.caps.InputButtonCaps);
        EXPECT_EQ(got.InputValueCaps, c.caps.InputValueCaps);
        EXPECT_EQ(got.InputDataIndices, c.caps.InputDataIndices);
        EXPECT_EQ(got.OutputButtonCaps, c.caps.OutputButtonCaps);
        EXPECT_EQ(got.OutputValueCaps, c.caps.OutputValueCaps);
        EXPECT_EQ(got.OutputDataIndices, c.caps.OutputDataIndices);
        EXPECT_EQ(got.FeatureButtonCaps, c.caps.FeatureButtonCaps);
        EXPECT_EQ(got.FeatureValueCaps, c.caps.FeatureValueCaps);
        EXPECT_EQ(got.FeatureDataIndices, c.caps.FeatureDataIndices);
    }
}

TEST(ReportDescriptor, OnlyHidrawNodesAreLookedUp) {
    for (const char* path : {"qboxemu:1", "/dev/hidraw", "/dev/hidrawX", "/dev/hidraw1/../../etc/passwd",
                             "/dev/hidraw99999999"})
        EXPECT_TRUE(platform::hid::ReadReportDescriptor(path).empty()) << path;
}

}  // namespace
