// Resource paths of every picture the windows show. Forms name pictures
// through these constants and load them with Picture().
#pragma once

#include <QPixmap>
#include <QString>

namespace pictures {

// Tool-bar pictures, 32 x 32, one per kit button. The kit table (Kitcatalog.h)
// gives each to its button, and the artwork checks read them from there.
inline constexpr const char* ToolbarEeprom = ":/pictures/toolbar/eeprom.svg";
inline constexpr const char* ToolbarTemperature1 = ":/pictures/toolbar/temperature-1.svg";
inline constexpr const char* ToolbarTemperature4 = ":/pictures/toolbar/temperature-4.svg";
inline constexpr const char* ToolbarThermistor1 = ":/pictures/toolbar/thermistor-1.svg";
inline constexpr const char* ToolbarThermistor4 = ":/pictures/toolbar/thermistor-4.svg";
inline constexpr const char* ToolbarIo3 = ":/pictures/toolbar/io-3.svg";
inline constexpr const char* ToolbarIo6 = ":/pictures/toolbar/io-6.svg";
inline constexpr const char* ToolbarMax1236 = ":/pictures/toolbar/max1236.svg";
inline constexpr const char* ToolbarAdc1Se = ":/pictures/toolbar/adc-1-se.svg";
inline constexpr const char* ToolbarAdc2Se = ":/pictures/toolbar/adc-2-se.svg";
inline constexpr const char* ToolbarAdc4Se = ":/pictures/toolbar/adc-4-se.svg";
inline constexpr const char* ToolbarAdc1Diff = ":/pictures/toolbar/adc-1-diff.svg";
inline constexpr const char* ToolbarAdc2Diff = ":/pictures/toolbar/adc-2-diff.svg";
inline constexpr const char* ToolbarPh = ":/pictures/toolbar/ph.svg";
inline constexpr const char* ToolbarPhAtc = ":/pictures/toolbar/ph-atc.svg";
inline constexpr const char* ToolbarHiIm1 = ":/pictures/toolbar/hi-im-1.svg";
inline constexpr const char* ToolbarHiIm2 = ":/pictures/toolbar/hi-im-2.svg";
inline constexpr const char* ToolbarCounters3 = ":/pictures/toolbar/counters-3.svg";
inline constexpr const char* ToolbarTimers3 = ":/pictures/toolbar/timers-3.svg";

inline constexpr const char* ProgramIcon = ":/pictures/qbox-kits.svg";
inline constexpr const char* About = ":/pictures/about.svg";

// Kit pictures, 96 x 96.
inline constexpr const char* KitTemperature1 = ":/pictures/kits/temperature-1.svg";
inline constexpr const char* KitTemperature4 = ":/pictures/kits/temperature-4.svg";
inline constexpr const char* KitMax1236 = ":/pictures/kits/max1236.svg";
inline constexpr const char* KitThermistor = ":/pictures/kits/thermistor.svg";
inline constexpr const char* KitEeprom = ":/pictures/kits/eeprom.svg";
inline constexpr const char* KitCounters = ":/pictures/kits/counters.svg";

// Circuit pictures of the voltage-channel panel, 96 x 96, in circuit-number order.
inline constexpr int AdcCircuitCount = 4;
inline constexpr const char* AdcCircuits[AdcCircuitCount] = {
    ":/pictures/circuits/adc-single-ended.svg",
    ":/pictures/circuits/adc-differential.svg",
    ":/pictures/circuits/adc-hi-im-1.svg",
    ":/pictures/circuits/adc-hi-im-2.svg",
};
// Circuit pictures of the pH panel, 96 x 96: without and with the temperature probe.
inline constexpr int PhCircuitCount = 2;
inline constexpr const char* PhCircuits[PhCircuitCount] = {
    ":/pictures/circuits/ph.svg",
    ":/pictures/circuits/ph-atc.svg",
};
// The thermistor divider beside its formula, about 96 x 96.
inline constexpr const char* ThermistorDivider = ":/pictures/circuits/thermistor-divider.svg";

// The spinning bar, 11 x 3, eight frames.
inline constexpr int SpinFrameCount = 8;
inline constexpr const char* SpinFrames[SpinFrameCount] = {
    ":/pictures/spin/frame-0.svg", ":/pictures/spin/frame-1.svg", ":/pictures/spin/frame-2.svg",
    ":/pictures/spin/frame-3.svg", ":/pictures/spin/frame-4.svg", ":/pictures/spin/frame-5.svg",
    ":/pictures/spin/frame-6.svg", ":/pictures/spin/frame-7.svg",
};

// 32 x 32.
inline constexpr const char* LedOff = ":/pictures/led-off.svg";
inline constexpr const char* LedOn = ":/pictures/led-on.svg";
inline constexpr const char* SwitchOpen = ":/pictures/switch-open.svg";     // input reads 0
inline constexpr const char* SwitchClosed = ":/pictures/switch-closed.svg"; // input reads 1

// The two side pictures of the digital I/O panels, about 96 x 96.
inline constexpr const char* DigitalIoLeft = ":/pictures/kits/digital-io-left.svg";
inline constexpr const char* DigitalIoRight = ":/pictures/kits/digital-io-right.svg";

// 16 x 16.
inline constexpr const char* CheckMark = ":/pictures/check-mark.svg";

// The picture at `path` rendered at width x height device-independent pixels,
// sharp on a high-density screen (device pixel ratio `ratio`). A path that
// does not load gives a null pixmap.
QPixmap Picture(const char* path, int width, int height, qreal ratio = 1.0);

// Frame `index` (0 .. SpinFrameCount - 1) of the spinning bar at 11 x 3,
// rendered once for the whole run at the ratio of the first call.
const QPixmap& SpinFrame(int index, qreal ratio);

}  // namespace pictures
