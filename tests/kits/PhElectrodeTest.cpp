// The emulated pH kit at the converter's inputs: the electrode's Nernst
// potential with its offset and slope, the buffers, the shorted input and the
// ATC probe, as the converter measures them.
#include "I2cdriver.h"
#include "KitsTestSupport.h"
#include "Max1236driver.h"
#include "QboxEmulator.h"
#include "Thrvalues.h"

namespace {

class PhElectrodeTest : public KitsTest {
protected:
    void SetUp() override {
        KitsTest::SetUp();
        qboxemu_insert_board(0);
        qboxemu_use_ph_electrode();
    }

    static int Electrode() {
        Max1236SetDifferentialBipolar();
        int value = 0;
        Max1236ReadValues(1, &value, true);
        return value;
    }

    static int Probe() {
        Max1236SelectChannel(4);
        int value = 0;
        Max1236ReadValues(1, &value, false);
        return value;
    }
};

TEST_F(PhElectrodeTest, TheElectrodeGivesTheNernstPotentialWithItsOffsetAndSlope) {
    struct Case {
        double ph, celsius, offset, slope;
        int counts;
    };
    const Case cases[] = {
        {7, 25, 0, 100, 0},      {4, 25, 0, 100, 177},    {10, 25, 0, 100, -177},
        {0, 25, 0, 100, 414},    {4, 0, 0, 100, 163},     {7, 25, 25, 92, 25},
        {4, 25, 25, 92, 188},    {10, 25, 25, 92, -138},  {14, 25, 0, 100, -414},
        {-30, 25, 0, 100, 2047}, {40, 25, 0, 100, -1952},
    };
    for (const Case& c : cases) {
        qboxemu_set_ph(c.ph);
        qboxemu_set_ph_temperature(c.celsius);
        qboxemu_set_ph_electrode(c.offset, c.slope);
        EXPECT_EQ(Electrode(), c.counts) << c.ph << " " << c.celsius << " " << c.offset << " " << c.slope;
    }
    qboxemu_set_ph(4);
    qboxemu_set_ph_electrode(0, 100);
    EXPECT_NEAR(qboxemu_ph_potential_mv(), 177.48, 0.01);
    // The potential rides on AIN1's voltage: single-ended AIN0 is AIN1 plus it.
    qboxemu_set_analog_input(1, 1.0);
    qboxemu_set_ph(4);
    EXPECT_EQ(Electrode(), 177);
    Max1236SelectChannel(1);
    int ain0 = 0;
    Max1236ReadValues(1, &ain0, false);
    EXPECT_EQ(ain0, 1177);
}

TEST_F(PhElectrodeTest, BuffersAndTheShortedInput) {
    qboxemu_set_ph_electrode(-12, 95);
    qboxemu_set_ph_shorted(1);
    qboxemu_set_ph(4);
    EXPECT_EQ(Electrode(), 0);
    EXPECT_EQ(qboxemu_set_ph_buffer(7), 1);  // no longer shorted
    EXPECT_EQ(Electrode(), -12);
    EXPECT_EQ(qboxemu_set_ph_buffer(4), 1);
    EXPECT_EQ(Electrode(), 157);  // -12 + 0.95 x 177.48
    EXPECT_EQ(qboxemu_set_ph_buffer(10), 1);
    EXPECT_EQ(Electrode(), -181);
    EXPECT_EQ(qboxemu_set_ph_buffer(5), 0);
    EXPECT_EQ(Electrode(), -181);
}

TEST_F(PhElectrodeTest, TheProbeGivesTheSolutionsTemperatureThroughTheDefaultThermistorSettings) {
    ThrValues settings;
    for (double celsius : {0.0, 10.0, 25.0, 37.5, 60.0}) {
        qboxemu_set_ph_temperature(celsius);
        const int counts = Probe();
        const auto kelvin = settings.GetKelvin(counts);
        ASSERT_TRUE(kelvin.has_value());
        // One count is a few hundredths of a degree around room temperature.
        EXPECT_NEAR(*kelvin - 273.15, celsius, 0.1) << celsius;
    }
    qboxemu_set_ph_temperature(25);
    EXPECT_EQ(Probe(), 2500);
}

TEST_F(PhElectrodeTest, TheDemoPutsAnElectrodeNearPh7BesideItsThermistors) {
    qboxemu_set_virtual_time(1);  // the demo's time stands still at its start
    qboxemu_set_demo(1);
    I2CDriver::CloseDriver();
    // At the start the solution is at pH 7: no potential between AIN0 and AIN1,
    // and the probe on AIN3 is the demo's coolest thermistor, near 21 C.
    EXPECT_NEAR(Electrode(), 0, 1);
    const auto kelvin = ThrValues().GetKelvin(Probe());
    ASSERT_TRUE(kelvin.has_value());
    EXPECT_NEAR(*kelvin - 273.15, 21, 1.5);
    // The other inputs keep their dividers: AIN0 near 30 C, AIN1 beside it.
    Max1236SelectChannel(1);
    int ain0 = 0;
    Max1236ReadValues(1, &ain0, false);
    EXPECT_NEAR(*ThrValues().GetKelvin(ain0) - 273.15, 30, 1.5);
}

}  // namespace
