// The voltage-channel kit: the seven variants (captions, layout, log file,
// picture, converter bytes), the conversion with factor and offset and the
// adjustment limits.
#include <gtest/gtest.h>

#include <limits>

#include "Adcvariants.h"
#include "Max1236fields.h"
#include "Pictures.h"

namespace {

struct VariantCase {
    int Channels;
    bool Differential, HighImpedance;
    int Circuit;
    const char* Caption;
    const char* Channel1;
    const char* Channel2;
    int Widening;
    const char* Information;  // null: hidden
    const char* LogFile;
    bool Shrunk;
    int Setup, Config;
};

const VariantCase Variants[] = {
    {1, false, false, 0, "12-bits, Single Ended ADC via QBOX", "Channel 1", "Channel 2", 0,
     "Single-Ended &info.", "QBOX_ADC.txt", true, 0xD2, 0x01},
    {2, false, false, 0, "2 Single Ended Channels, 12-bits, ADC via QBOX", "Channel 1", "Channel 2", 0,
     "Single-Ended &info.", "QBOX_ADC.txt", true, 0xD2, 0x03},
    {4, false, false, 0, "4 Single Ended Channels, 12-bits, ADC via QBOX", "Channel 1", "Channel 2", 0,
     "Single-Ended &info.", "QBOX_ADC.txt", false, 0xD2, 0x07},
    {1, true, false, 1, "12-bits, Differential ADC via QBOX", "Channel 1 - 2", "Channel 3 - 4", 16,
     "Differential &info.", "QBOX_ADC.txt", true, 0xD6, 0x60},
    {2, true, false, 1, "2 Differential Channels, 12-bits, ADC via QBOX", "Channel 1 - 2", "Channel 3 - 4", 16,
     "Differential &info.", "QBOX_ADC.txt", true, 0xD6, 0x04},
    {1, true, true, 2, "Measure voltage source with high impedance via QBOX", "Channel 1", "Channel 2", 0,
     nullptr, "QBOX_HI_IM.txt", true, 0xD6, 0x60},
    {2, true, true, 3, "Measure 2 voltage sources with high impedance via QBOX", "Channel 1", "Channel 2", 0,
     nullptr, "QBOX_HI_IM.txt", true, 0xD6, 0x04},
};

TEST(AdcVariants, EachVariantsCaptionsLayoutLogAndBytes) {
    using namespace kits::adc;
    for (const VariantCase& v : Variants) {
        SCOPED_TRACE(v.Caption);
        EXPECT_EQ(VariantCaption(v.Channels, v.Differential, v.HighImpedance), v.Caption);
        EXPECT_EQ(ChannelCaption(1, v.Differential, v.HighImpedance), v.Channel1);
        EXPECT_EQ(ChannelCaption(2, v.Differential, v.HighImpedance), v.Channel2);
        EXPECT_EQ(ChannelCaption(3, v.Differential, v.HighImpedance), "Channel 3");
        EXPECT_EQ(ChannelCaption(4, v.Differential, v.HighImpedance), "Channel 4");
        EXPECT_EQ(ChannelCaptionWidening(v.Differential, v.HighImpedance), v.Widening);
        const char* info = InformationButtonCaption(v.Differential, v.HighImpedance);
        if (v.Information)
            EXPECT_STREQ(info, v.Information);
        else
            EXPECT_EQ(info, nullptr);
        EXPECT_STREQ(LogFileName(v.HighImpedance), v.LogFile);
        EXPECT_EQ(BottomRowRemoved(v.Channels), v.Shrunk);
        EXPECT_STREQ(CircuitPicture(v.Circuit), pictures::AdcCircuits[v.Circuit]);
        EXPECT_EQ(SetupByte(v.Differential), v.Setup);
        EXPECT_EQ(ConfigByte(v.Channels, v.Differential), v.Config);
    }
}

TEST(AdcVariants, CircuitNumberOutsideThePicturesGivesNone) {
    EXPECT_EQ(kits::adc::CircuitPicture(-1), nullptr);
    EXPECT_EQ(kits::adc::CircuitPicture(4), nullptr);
}

TEST(AdcVariants, ConversionWithFactorAndOffset) {
    struct Case {
        int Raw;
        double Factor;
        int Offset;
        const char* Volts;
        const char* Millivolts;
    };
    const Case cases[] = {
        {4095, 1.0, 0, "4.096V", "4096mV"},  {0, 1.0, -50, "-0.050V", "-50mV"},
        {-2048, 1.0, 0, "-2.049V", "-2049mV"}, {2047, 1.0, 0, "2.047V", "2047mV"},
        {2048, 1.0, 0, "2.049V", "2049mV"},  {1000, 2.0, 10, "2.010V", "2010mV"},
        {4095, 0.5, 50, "2.098V", "2098mV"},
    };
    for (const Case& c : cases) {
        const double mv = kits::adc::ChannelMillivolts(c.Raw, c.Factor, c.Offset);
        EXPECT_EQ(kits::max1236::VoltageText(mv, true), c.Volts) << c.Raw << " x " << c.Factor << " + " << c.Offset;
        EXPECT_EQ(kits::max1236::VoltageText(mv, false), c.Millivolts) << c.Raw;
    }
}

TEST(AdcVariants, AdjustmentLimitsAreInclusive) {
    EXPECT_TRUE(kits::adc::FactorAllowed(0.01));
    EXPECT_TRUE(kits::adc::FactorAllowed(2.0));
    EXPECT_FALSE(kits::adc::FactorAllowed(0.0099));
    EXPECT_FALSE(kits::adc::FactorAllowed(2.001));
    EXPECT_FALSE(kits::adc::FactorAllowed(std::numeric_limits<double>::quiet_NaN()));
    EXPECT_TRUE(kits::adc::OffsetAllowed(-50));
    EXPECT_TRUE(kits::adc::OffsetAllowed(50));
    EXPECT_FALSE(kits::adc::OffsetAllowed(-51));
    EXPECT_FALSE(kits::adc::OffsetAllowed(51));
}

}  // namespace
