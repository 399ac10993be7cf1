// The MAX1236 kit's byte editor as plain functions: the set-up and
// configuration bytes that the six field lists compose, how many results a
// scan returns and where the panel shows them, the captions of the channel
// panels, and the conversion of a result to millivolts and to its text.
#pragma once

#include <QString>
#include <array>
#include <cstdint>

namespace kits::max1236 {

// Selected item index of each field list.
struct Selection {
    int Sel = 3;      // reference: "00X".."111 SEL2 SEL1 SEL0", items 0..5
    int UniBip = 0;   // 0 "0 UNI", 1 "1 BIP"
    int Reset = 1;    // 0 "0 RESET", 1 "1 NORMAL"
    int Scan = 0;     // 0 "00 SCAN1 SCAN0", 1 "11 SCAN1 SCAN0"
    int Cs = 0;       // index in the channel list as it stands
    int CsItems = 4;  // items in the channel list: 4, or 2 in differential scan 00
    int SeDiff = 1;   // 0 "0 DIFF", 1 "1 SE"
};

inline constexpr int DifferentialIndex = 0;
inline constexpr int SingleEndedIndex = 1;
inline constexpr int UnipolarIndex = 0;
inline constexpr int BipolarIndex = 1;
inline constexpr int ScanUpToIndex = 0;   // scan 00: from the first input up to the selected one
inline constexpr int ScanOneIndex = 1;    // scan 11: the selected input alone
// Items of the channel list that remain for differential scan 00.
inline constexpr int DifferentialPairItems = 2;

inline constexpr double InternalReferenceVolts = 4.096;

// The set-up byte: REG 1, SEL, CLK 0 (internal), BIP/UNI, RST, bit 0 clear.
std::uint8_t SetupByte(const Selection& s);
// The configuration byte: REG 0, SCAN, CS3 CS2 = 00, CS1 CS0, SGL/DIF.
std::uint8_t ConfigByte(const Selection& s);
// "0x" and two upper-case hexadecimal digits.
QString HexByte(std::uint8_t value);

bool Differential(const Selection& s);
// Results are two's complement: differential and bipolar.
bool SignedResults(const Selection& s);
// Results of one scan: 1 to 4.
int ResultCount(const Selection& s);
// The value label (0..3) that result i of a scan goes to.
int ValueLabelOfResult(const Selection& s, int i);

// Which channel panels show and the captions above them.
struct ChannelPanels {
    std::array<bool, 4> Visible{};
    std::array<QString, 4> Captions;
};
ChannelPanels ChannelPanelsFor(const Selection& s);

// The reference in volts that the reference item selects: the supply for
// item 0, the external reference for item 1, the internal 4.096 V otherwise.
double ReferenceVolts(int sel, double vccVolts, double vrefVolts);
// Millivolts of one result against the reference: raw x reference x 1000/4095.
double RawToMillivolts(double raw, double referenceVolts);

// A voltage as the converter kits show it: "0.000" and "V" in volts, "0" and
// "mV" in millivolts, no space before the unit.
QString VoltageText(double millivolts, bool volts);

// The references that Default writes, and their texts in the edits: "4.096"
// and "5.00" with the user's decimal separator, so that Run reads them back.
inline constexpr double DefaultVrefVolts = 4.096;
inline constexpr double DefaultVccVolts = 5.0;
QString VrefText(double volts);
QString VccText(double volts);

// Input checks of Run and One shot.
inline constexpr double MinVrefVolts = 1.0;
inline constexpr double MinVccVolts = 2.7;
inline constexpr double MaxVccVolts = 5.5;
inline constexpr const char* VrefMessage = "External Vref must be at least 1.00V";
inline constexpr const char* VccMessage = "VCC must be in the range [2.7 .. 5.5]";

}  // namespace kits::max1236
