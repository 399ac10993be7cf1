/*
 * Turns one Selection into the converter's two command bytes and into the matching display: result
 * count, value labels, panel captions and voltage text. ConfigByte, ResultCount and
 * ValueLabelOfResult take the channel code from the same helper, so a change to that code shifts
 * the byte sent and the placement of results together. The functions keep no state.
 */
#include "Max1236fields.h"

#include "Numbers.h"

namespace kits::max1236 {

namespace {
// SEL2 SEL1 SEL0 of reference items 0..5; an X is sent as 0.
constexpr std::array<int, 6> SelBits = {0, 2, 4, 5, 6, 7};

// The CS1 CS0 value of the selected channel item.
int ChannelBits(const Selection& s) {
    // A negative index (nothing selected) counts as item 0. In the two-item list, items 0 and 1
    // become codes 2 and 3, so that a differential scan 00 runs through both pairs.
    const int cs = s.Cs < 0 ? 0 : s.Cs;
    return (cs + (s.CsItems == DifferentialPairItems ? 2 : 0)) & 3;
}
}  // namespace

std::uint8_t SetupByte(const Selection& s) {
    const int sel = SelBits[static_cast<std::size_t>(s.Sel >= 0 && s.Sel < 6 ? s.Sel : 0)];
    // An index outside 0..5 falls back to item 0. The default Selection gives 0x80 | 5 << 4 | 0 |
    // 1 << 1 = 0xD2.
    return static_cast<std::uint8_t>(0x80 | sel << 4 | (s.UniBip & 1) << 2 | (s.Reset & 1) << 1);
}

std::uint8_t ConfigByte(const Selection& s) {
    // Scan 11 with item 2 of four, single-ended, gives 0x60 | 2 << 1 | 1 = 0x65.
    return static_cast<std::uint8_t>((s.Scan == ScanOneIndex ? 0x60 : 0) | ChannelBits(s) << 1 |
                                     (s.SeDiff & 1));
}

QString HexByte(std::uint8_t value) {
    return QString::asprintf("0x%02X", static_cast<unsigned>(value));
}

bool Differential(const Selection& s) { return s.SeDiff == DifferentialIndex; }

bool SignedResults(const Selection& s) { return Differential(s) && s.UniBip == BipolarIndex; }

int ResultCount(const Selection& s) {
    if (s.Scan == ScanOneIndex) return 1;
    if (Differential(s)) return 2;
    return ChannelBits(s) + 1;
}

int ValueLabelOfResult(const Selection& s, int i) {
    if (s.Scan != ScanOneIndex) return i;
    // A lone differential result goes to label 0 because ChannelPanelsFor then shows only the
    // first panel; a single-ended one keeps its channel's own label.
    return Differential(s) ? 0 : ChannelBits(s);
}

ChannelPanels ChannelPanelsFor(const Selection& s) {
    ChannelPanels p;
    if (!Differential(s)) {
        for (int i = 0; i < 4; ++i) {
            p.Visible[static_cast<std::size_t>(i)] = true;
            p.Captions[static_cast<std::size_t>(i)] = QStringLiteral("Channel %1").arg(i + 1);
        }
        return p;
    }
    const int cs = s.Cs < 0 ? 0 : s.Cs;
    p.Visible = {true, true, false, false};
    if (s.Scan == ScanUpToIndex) {
        // An odd item swaps the polarity of both pairs at once.
        const bool reversed = cs % 2 == 1;
        p.Captions[0] = reversed ? "Channel 2 - Channel 1" : "Channel 1 - Channel 2";
        p.Captions[1] = reversed ? "Channel 4 - Channel 3" : "Channel 3 - Channel 4";
    } else {
        static const char* const Pairs[4] = {"Channel 1 - Channel 2", "Channel 2 - Channel 1",
                                             "Channel 3 - Channel 4", "Channel 4 - Channel 3"};
        p.Visible[1] = false;
        p.Captions[0] = Pairs[cs & 3];
    }
    return p;
}

double ReferenceVolts(int sel, double vccVolts, double vrefVolts) {
    if (sel == 0) return vccVolts;
    if (sel == 1) return vrefVolts;
    return InternalReferenceVolts;
}

double RawToMillivolts(double raw, double referenceVolts) {
    // Full scale, 4095 counts, at 4.096 V gives 4096 mV.
    return raw * referenceVolts * (1000.0 / 4095.0);
}

QString VoltageText(double millivolts, bool volts) {
    if (volts) return platform::FormatFloat("0.000", millivolts * 0.001) + "V";
    return platform::FormatFloat("0", millivolts) + "mV";
}

QString VrefText(double volts) { return platform::FormatFloat(QStringLiteral("0.000"), volts); }

QString VccText(double volts) { return platform::FormatFloat(QStringLiteral("0.00"), volts); }

}  // namespace kits::max1236
