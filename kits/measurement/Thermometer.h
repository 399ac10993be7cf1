// The digital thermometer chips of the temperature kits: the I2C exchange on
// the shared driver, the decoding of the two result bytes, the text a panel
// shows for a temperature, and the construction both temperature panels share.
#pragma once

#include <QString>
#include <cstdint>
#include <limits>

#include "Kitpanel.h"
#include "Pictures.h"

namespace kits {

// The log file both temperature panels append to, each with its own counters.
inline constexpr const char* TemperatureLogFile = "QBOX_Temperature.txt";
// The caption of both panels' information box.
inline constexpr const char* ThermometerInformationCaption = "Thermal integrated circuits information";

inline constexpr std::uint8_t StartConversionCommand = 0xEE;
inline constexpr std::uint8_t ReadTemperatureCommand = 0xAA;

// The address byte for writing to the chip at pin address 0..7.
constexpr std::uint8_t ThermometerWriteAddress(std::uint8_t pin) {
    return static_cast<std::uint8_t>(0x90 | (pin << 1));
}

// Degrees Celsius from the result bytes: msb 0..200 counts 0..200, 201..255
// counts -55..-1; bits 7..3 of lsb add 1/2 down to 1/32 of a degree.
double DecodeTemperature(std::uint8_t msb, std::uint8_t lsb);

// Starts a conversion on the chip at the pin address and reads its result,
// on the shared driver (which the panel's Run has opened), as one watched
// transaction. Degrees Celsius; NotMeasured when the board or the chip did
// not answer (the bytes on the wire are the same either way).
double ReadThermometer(std::uint8_t pin);

// A temperature that was not measured.
inline constexpr double NotMeasured = std::numeric_limits<double>::quiet_NaN();

// The shown text: "N/A" when not measured, below 0 or above 150 degrees
// Celsius, otherwise two decimals, the degree sign and "F" or "C".
QString TemperatureText(double celsius, bool fahrenheit);

// The construction steps the one- and four-sensor panels share on their
// forms, which name the same frame controls: builds the form into the panel,
// shows the kit picture in Image1 and checks Fahrenheit. Returns the frame
// controls for the panel's SetUpFrame.
template <class Form>
FrameControls SetUpTemperatureForm(Form& ui, QWidget& panel, const char* kitPicture) {
    ui.setupUi(&panel);
    ui.Image1->setPixmap(pictures::Picture(kitPicture, 96, 96, panel.devicePixelRatioF()));
    ui.FahrenheitRadioButton->setChecked(true);
    return {.RunStopButton = ui.RunStopButton,
            .ExitButton = ui.ExitButton,
            .ConnectUSBLabel = ui.ConnectUSBLabel,
            .InformationButton = ui.InformationButton,
            .InfoButtonMemo = ui.InfoButtonMemo,
            .InformationCaption = QString::fromLatin1(ThermometerInformationCaption),
            .LogToFileCheckBox = ui.LogToFileCheckBox,
            .LogIntervalCSpinEdit = ui.LogIntervalCSpinEdit,
            .LogNoticeLabel = ui.LogNoticeLabel};
}

}  // namespace kits
