/*
 * Runs the board exchange shared by the digital I/O panels. A derived panel hands its controls and
 * rows to SetUpIo, which stores them and calls FormCreate to show the off pictures; from then on
 * each Sample calls UpdateIO, which walks the stored rows. The pictures must be loaded before
 * SetUpIo runs, and the constructor does that.
 */
#include "Digitalio.h"

#include <QCheckBox>
#include <QLabel>
#include <QSlider>

#include "Hiddevice.h"
#include "Pictures.h"

namespace digitalio {

std::uint8_t OutputLevel(const QSlider* trackBar) {
    if (!trackBar) return TopLevel;
    // With a maximum of 15 and a position of 4 this gives 11; the cast needs a difference from 0
    // to 255.
    return static_cast<std::uint8_t>(trackBar->maximum() - trackBar->value());
}

DigitalIoPanel::DigitalIoPanel(QWidget* owner) : kits::HidKitPanel(owner) {
    const qreal ratio = devicePixelRatioF();
    LEDImageList = {pictures::Picture(pictures::LedOff, 32, 32, ratio),
                    pictures::Picture(pictures::LedOn, 32, 32, ratio)};
    SwitchImageList = {pictures::Picture(pictures::SwitchOpen, 32, 32, ratio),
                       pictures::Picture(pictures::SwitchClosed, 32, 32, ratio)};
}

void DigitalIoPanel::SetUpIo(const kits::FrameControls& controls, std::vector<OutputControls> outputs,
                             std::vector<InputControls> inputs) {
    SetUpFrame(controls, SampleInterval);
    // The rows must be stored before FormCreate, which walks both vectors to set the first
    // pictures.
    FOutputs = std::move(outputs);
    FInputs = std::move(inputs);
    FormCreate(this);
}

void DigitalIoPanel::FormCreate(QObject*) {
    FLedOffBitmap = LEDImageList[0];
    FLedOnBitmap = LEDImageList[1];
    FSwitchOffBitmap = SwitchImageList[0];
    FSwitchOnBitmap = SwitchImageList[1];
    for (const OutputControls& output : FOutputs) output.LEDImage->setPixmap(FLedOffBitmap);
    for (const InputControls& input : FInputs) input.SwitchImage->setPixmap(FSwitchOffBitmap);
}

void DigitalIoPanel::UpdateIO() {
    HidDevice* device = Device();
    for (const OutputControls& output : FOutputs) {
        const bool on = output.CheckBox->isChecked();
        const BoardLine line = output.Row.Line;
        HidWriteBit(device, line.Port, line.Bit, on ? 1 : 0);
        HidWriteLevel(device, line.Port, line.Bit, OutputLevel(output.TrackBar));
        output.LEDImage->setPixmap(on ? FLedOnBitmap : FLedOffBitmap);
    }
    for (const InputControls& input : FInputs) {
        // One transaction per input, opened before its read. A later good read replaces the N/A
        // text, since a QLabel shows either text or a pixmap.
        kits::HidTransaction watch(device);
        const std::uint8_t level = HidReadBit(device, input.Line.Port, input.Line.Bit);
        if (watch.Failed())
            input.SwitchImage->setText(QString::fromLatin1(kits::NotAvailable));
        else
            input.SwitchImage->setPixmap(level == 1 ? FSwitchOnBitmap : FSwitchOffBitmap);
    }
}

}  // namespace digitalio
