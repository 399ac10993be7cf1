// The voltage-channel kit's variants as plain functions of the variant
// set-up (channels, differential, high impedance, circuit picture): the
// captions, the layout, the log file, the converter bytes and the
// conversion of a result with the channel's factor and offset.
#pragma once

#include <QString>
#include <cstdint>

namespace kits::adc {

inline constexpr const char* AdcLogFile = "QBOX_ADC.txt";
inline constexpr const char* HighImpedanceLogFile = "QBOX_HI_IM.txt";

// The form caption of the variant.
QString VariantCaption(int channels, bool differential, bool highImpedance);
// The check box caption of channel n (1 to 4).
QString ChannelCaption(int n, bool differential, bool highImpedance);
// The differential channels name a pair of inputs: their two check boxes
// grow by this many pixels.
int ChannelCaptionWidening(bool differential, bool highImpedance);
// The information button's caption, or null where the variant has none.
const char* InformationButtonCaption(bool differential, bool highImpedance);
const char* LogFileName(bool highImpedance);
// Variants of two channels or fewer lose the bottom row of channel panels.
bool BottomRowRemoved(int channels);
// The resource of circuit picture n, or null outside the four pictures.
const char* CircuitPicture(int circuitImage);

// The information box: caption and which text it shows.
const char* InformationBoxCaption(bool differential);

// Converter bytes written at Run.
std::uint8_t SetupByte(bool differential);
std::uint8_t ConfigByte(int channels, bool differential);

// Millivolts of one result: raw x 4.096 x (1000 / 4095) x factor + offset.
double ChannelMillivolts(int raw, double factor, int offsetMillivolts);

// Adjustment checks of Run.
inline constexpr double MinFactor = 0.01;
inline constexpr double MaxFactor = 2.0;
inline constexpr int MinOffset = -50;
inline constexpr int MaxOffset = 50;
inline constexpr const char* FactorMessage = "Factor allowed range is [0.01 .. 2.00]";
inline constexpr const char* OffsetMessage = "Offset allowed range is [-50 .. 50]";
bool FactorAllowed(double factor);
bool OffsetAllowed(int offset);

// Built-in adjustments, written by the channel form and restored by Default.
inline constexpr double DefaultFactor = 1.0;
inline constexpr int DefaultOffset = 0;
// The factor as the edit shows it, "1.00" with the user's decimal separator,
// so that Run reads the program's own text back.
QString FactorText(double factor);

}  // namespace kits::adc
