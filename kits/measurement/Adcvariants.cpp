/*
 * Supplies the captions, file names, chip bytes and limits in which the ADC panels differ. Each
 * function works from its arguments alone and keeps no state. Where one takes both flags, high
 * impedance overrides differential.
 */
#include "Adcvariants.h"

#include "Max1236fields.h"
#include "Numbers.h"
#include "Pictures.h"

namespace kits::adc {

QString VariantCaption(int channels, bool differential, bool highImpedance) {
    if (highImpedance) {
        if (channels == 1) return "Measure voltage source with high impedance via QBOX";
        return QStringLiteral("Measure %1 voltage sources with high impedance via QBOX").arg(channels);
    }
    const char* kind = differential ? "Differential" : "Single Ended";
    if (channels == 1) return QStringLiteral("12-bits, %1 ADC via QBOX").arg(kind);
    return QStringLiteral("%1 %2 Channels, 12-bits, ADC via QBOX").arg(channels).arg(kind);
}

QString ChannelCaption(int n, bool differential, bool highImpedance) {
    // A differential channel covers a pair of inputs, so channel 2 reads "Channel 3 - 4". Other
    // numbers fall through to the plain caption.
    if (differential && !highImpedance && (n == 1 || n == 2))
        return n == 1 ? "Channel 1 - 2" : "Channel 3 - 4";
    return QStringLiteral("Channel %1").arg(n);
}

int ChannelCaptionWidening(bool differential, bool highImpedance) {
    return differential && !highImpedance ? 16 : 0;
}

const char* InformationButtonCaption(bool differential, bool highImpedance) {
    // Null means that this variant has no caption for the button, so callers must check before
    // using it.
    if (highImpedance) return nullptr;
    return differential ? "Differential &info." : "Single-Ended &info.";
}

const char* LogFileName(bool highImpedance) { return highImpedance ? HighImpedanceLogFile : AdcLogFile; }

bool BottomRowRemoved(int channels) { return channels <= 2; }

const char* CircuitPicture(int circuitImage) {
    if (circuitImage < 0 || circuitImage >= pictures::AdcCircuitCount) return nullptr;
    return pictures::AdcCircuits[circuitImage];
}

const char* InformationBoxCaption(bool differential) {
    return differential ? "Differential information" : "Single-Ended information";
}

std::uint8_t SetupByte(bool differential) { return differential ? 0xD6 : 0xD2; }

std::uint8_t ConfigByte(int channels, bool differential) {
    if (differential) return channels <= 1 ? 0x60 : 0x04;
    // The highest channel index sits in bits 1 and 2: 4 channels give 3 << 1 | 1 = 0x07, and 1
    // channel gives 0x01.
    return static_cast<std::uint8_t>(0x01 | ((channels - 1) & 3) << 1);
}

double ChannelMillivolts(int raw, double factor, int offsetMillivolts) {
    // The full 12-bit reading of 4095 with factor 1 gives the reference voltage in millivolts. The
    // offset is added last, so the factor does not scale it.
    return raw * max1236::InternalReferenceVolts * (1000.0 / 4095.0) * factor + offsetMillivolts;
}

// Both limits are themselves allowed, and a NaN is refused because it fails either comparison.
bool FactorAllowed(double factor) { return factor >= MinFactor && factor <= MaxFactor; }

bool OffsetAllowed(int offset) { return offset >= MinOffset && offset <= MaxOffset; }

QString FactorText(double factor) { return platform::FormatFloat(QStringLiteral("0.00"), factor); }

}  // namespace kits::adc
