// Thermistor input settings: the built-in values and the divider voltage to
// kelvin conversion, including the voltages that give no temperature.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "Thrvalues.h"

namespace {

void ExpectDefaults(const ThrValues& v) {
    // Exactly the decimal numbers, as doubles.
    EXPECT_EQ(v.Vref, 5000.0);
    EXPECT_EQ(v.Rref, 10000.0);
    EXPECT_EQ(v.A, 0.001129148);
    EXPECT_EQ(v.B, 0.000234125);
    EXPECT_EQ(v.C, 8.76741e-08);
}

TEST(ThrValuesTest, NewObjectAndSetDefaultsHoldTheBuiltInSettings) {
    ThrValues v;
    ExpectDefaults(v);
    v.Vref = 4000;
    v.Rref = 100;
    v.A = v.B = v.C = 0;
    v.SetDefaults();
    ExpectDefaults(v);
}

struct KelvinCase {
    double Vt;
    double Kelvin;
};

TEST(ThrValuesTest, GetKelvinWithTheDefaults) {
    const KelvinCase cases[] = {
        {2500, 298.1497},  // R = 10000 ohm: 25.00 C
        {4096, 336.4978},
        {0, 173.3706},     // counted as 1 mV: R = 49 990 000 ohm
        {1, 173.3706},
        {2500.6105, 298.1608},
        {5.0012, 189.7697},
    };
    ThrValues v;
    for (const KelvinCase& c : cases) {
        const auto k = v.GetKelvin(c.Vt);
        ASSERT_TRUE(k.has_value()) << c.Vt;
        EXPECT_NEAR(*k, c.Kelvin, 5e-5) << c.Vt;
    }
    EXPECT_EQ(*v.GetKelvin(0), *v.GetKelvin(1));
}

TEST(ThrValuesTest, GetKelvinUsesTheDividerOfTheObject) {
    // Each divider puts 10 kOhm on the thermistor at its voltage: 25.00 C.
    ThrValues halfReference;
    halfReference.Vref = 4096;
    EXPECT_NEAR(*halfReference.GetKelvin(2048), 298.1497, 5e-5);
    ThrValues smallResistor;
    smallResistor.Rref = 5000;
    EXPECT_NEAR(*smallResistor.GetKelvin(5000.0 / 3), 298.1497, 5e-5);
}

TEST(ThrValuesTest, VoltagesAtOrAboveVrefGiveNoTemperature) {
    ThrValues v;
    for (double vt : {5000.0, 5000.001, 6000.0, 1e300, std::numeric_limits<double>::infinity(), -1.0,
                      std::numeric_limits<double>::quiet_NaN()})
        EXPECT_FALSE(v.GetKelvin(vt).has_value()) << vt;

    v.Vref = 4000;
    EXPECT_FALSE(v.GetKelvin(4000).has_value());
    EXPECT_FALSE(v.GetKelvin(4000 * 4096.0 / 4095).has_value());
    // Just below Vref the resistance is tiny but positive: still converted
    // (raw 3999 of the converter, 3999.9766 mV: R = 0.0586 ohm).
    const auto justBelow = v.GetKelvin(3999 * 4096.0 / 4095);
    ASSERT_TRUE(justBelow.has_value());
    EXPECT_NEAR(*justBelow, 2160.0, 0.5);
}

TEST(ThrValuesTest, CoefficientsGivingNoPositiveFiniteKelvinGiveNoTemperature) {
    ThrValues zero;
    zero.A = zero.B = zero.C = 0;  // 1 / 0
    EXPECT_FALSE(zero.GetKelvin(2500).has_value());

    // A resistance of a few micro-ohms drives the defaults' denominator below
    // zero: the formula would give a negative kelvin value.
    ThrValues v;
    v.Vref = 4000;
    EXPECT_FALSE(v.GetKelvin(3999.999999).has_value());
}

}  // namespace
