// The MAX1236 kit: the bytes the field lists compose, the results of a scan
// and where they are shown, the channel panels, and the conversion of a
// result to the text shown.
#include <gtest/gtest.h>

#include "Max1236fields.h"

namespace {

using kits::max1236::Selection;

Selection Se(int scan, int cs) { return {3, 0, 1, scan, cs, 4, 1}; }
Selection Diff(int scan, int cs, int items, int uniBip = 1) { return {3, uniBip, 1, scan, cs, items, 0}; }

TEST(Max1236Fields, SetupByteFromReferencePolarityAndReset) {
    const int expected[6] = {0x82, 0xA2, 0xC2, 0xD2, 0xE2, 0xF2};
    for (int sel = 0; sel < 6; ++sel) {
        Selection s;
        s.Sel = sel;
        EXPECT_EQ(kits::max1236::SetupByte(s), expected[sel]) << "item " << sel;
        s.UniBip = 1;
        EXPECT_EQ(kits::max1236::SetupByte(s), expected[sel] | 0x04) << "item " << sel << " BIP";
        s.Reset = 0;
        EXPECT_EQ(kits::max1236::SetupByte(s), (expected[sel] | 0x04) & ~0x02) << "item " << sel << " RESET";
    }
}

struct ScanCase {
    const char* Name;
    Selection S;
    int Config;
    int Results;
    int FirstLabel;  // value label of the first result
};

TEST(Max1236Fields, ConfigurationByteResultsAndTheirLabelsPerScan) {
    const ScanCase cases[] = {
        {"SE scan 00 CS 00", Se(0, 0), 0x01, 1, 0},
        {"SE scan 00 CS 01", Se(0, 1), 0x03, 2, 0},
        {"SE scan 00 CS 10", Se(0, 2), 0x05, 3, 0},
        {"SE scan 00 CS 11", Se(0, 3), 0x07, 4, 0},
        {"SE scan 11 CS 00", Se(1, 0), 0x61, 1, 0},
        {"SE scan 11 CS 01", Se(1, 1), 0x63, 1, 1},
        {"SE scan 11 CS 10", Se(1, 2), 0x65, 1, 2},
        {"SE scan 11 CS 11", Se(1, 3), 0x67, 1, 3},
        {"DIFF scan 00 item 10", Diff(0, 0, 2), 0x04, 2, 0},
        {"DIFF scan 00 item 11", Diff(0, 1, 2), 0x06, 2, 0},
        {"DIFF scan 11 CS 00", Diff(1, 0, 4), 0x60, 1, 0},
        {"DIFF scan 11 CS 01", Diff(1, 1, 4), 0x62, 1, 0},
        {"DIFF scan 11 CS 10", Diff(1, 2, 4), 0x64, 1, 0},
        {"DIFF scan 11 CS 11", Diff(1, 3, 4), 0x66, 1, 0},
    };
    for (const ScanCase& c : cases) {
        EXPECT_EQ(kits::max1236::ConfigByte(c.S), c.Config) << c.Name;
        EXPECT_EQ(kits::max1236::ResultCount(c.S), c.Results) << c.Name;
        EXPECT_EQ(kits::max1236::ValueLabelOfResult(c.S, 0), c.FirstLabel) << c.Name;
    }
    // Scan 00 fills the labels in result order.
    EXPECT_EQ(kits::max1236::ValueLabelOfResult(Se(0, 3), 3), 3);
    EXPECT_EQ(kits::max1236::ValueLabelOfResult(Diff(0, 1, 2), 1), 1);
}

TEST(Max1236Fields, OnlyDifferentialBipolarResultsAreSigned) {
    EXPECT_TRUE(kits::max1236::SignedResults(Diff(0, 0, 2, 1)));
    EXPECT_FALSE(kits::max1236::SignedResults(Diff(0, 0, 2, 0)));
    Selection se = Se(0, 0);
    se.UniBip = 1;
    EXPECT_FALSE(kits::max1236::SignedResults(se));
}

TEST(Max1236Fields, ChannelPanelsAndCaptionsPerMode) {
    struct Case {
        const char* Name;
        Selection S;
        std::array<bool, 4> Visible;
        std::array<const char*, 4> Captions;
    };
    const Case cases[] = {
        {"single-ended", Se(1, 2), {true, true, true, true}, {"Channel 1", "Channel 2", "Channel 3", "Channel 4"}},
        {"pairs, item 10", Diff(0, 0, 2), {true, true, false, false},
         {"Channel 1 - Channel 2", "Channel 3 - Channel 4", "", ""}},
        {"pairs, item 11", Diff(0, 1, 2), {true, true, false, false},
         {"Channel 2 - Channel 1", "Channel 4 - Channel 3", "", ""}},
        {"one pair 00", Diff(1, 0, 4), {true, false, false, false}, {"Channel 1 - Channel 2", "", "", ""}},
        {"one pair 01", Diff(1, 1, 4), {true, false, false, false}, {"Channel 2 - Channel 1", "", "", ""}},
        {"one pair 10", Diff(1, 2, 4), {true, false, false, false}, {"Channel 3 - Channel 4", "", "", ""}},
        {"one pair 11", Diff(1, 3, 4), {true, false, false, false}, {"Channel 4 - Channel 3", "", "", ""}},
    };
    for (const Case& c : cases) {
        const auto p = kits::max1236::ChannelPanelsFor(c.S);
        for (std::size_t i = 0; i < 4; ++i) {
            EXPECT_EQ(p.Visible[i], c.Visible[i]) << c.Name << " panel " << i + 1;
            EXPECT_EQ(p.Captions[i], QString::fromLatin1(c.Captions[i])) << c.Name << " label " << i + 1;
        }
    }
}

TEST(Max1236Fields, HexLabels) {
    EXPECT_EQ(kits::max1236::HexByte(0xD2), "0xD2");
    EXPECT_EQ(kits::max1236::HexByte(0x01), "0x01");
    EXPECT_EQ(kits::max1236::HexByte(0x00), "0x00");
}

TEST(Max1236Fields, ReferenceBySelection) {
    EXPECT_DOUBLE_EQ(kits::max1236::ReferenceVolts(0, 5.0, 2.5), 5.0);
    EXPECT_DOUBLE_EQ(kits::max1236::ReferenceVolts(1, 5.0, 2.5), 2.5);
    for (int sel = 2; sel < 6; ++sel) EXPECT_DOUBLE_EQ(kits::max1236::ReferenceVolts(sel, 5.0, 2.5), 4.096);
}

TEST(Max1236Fields, ConversionToTheShownText) {
    struct Case {
        double Raw, Reference;
        const char* Volts;
        const char* Millivolts;
    };
    const Case cases[] = {
        {4095, 4.096, "4.096V", "4096mV"}, {1000, 4.096, "1.000V", "1000mV"},
        {2048, 4.096, "2.049V", "2049mV"}, {0, 4.096, "0.000V", "0mV"},
        {-1, 4.096, "-0.001V", "-1mV"},    {-2048, 4.096, "-2.049V", "-2049mV"},
        {4095, 5.0, "5.000V", "5000mV"},
    };
    for (const Case& c : cases) {
        const double mv = kits::max1236::RawToMillivolts(c.Raw, c.Reference);
        EXPECT_EQ(kits::max1236::VoltageText(mv, true), c.Volts) << c.Raw;
        EXPECT_EQ(kits::max1236::VoltageText(mv, false), c.Millivolts) << c.Raw;
    }
    EXPECT_DOUBLE_EQ(kits::max1236::RawToMillivolts(1, 1.0), 0.24420024420024422);
}

}  // namespace
