/*
 * Binds the three-line tables to this form's widgets; the shared base does all the exchange with
 * the board.
 */
#include "Tqbox3ioform.h"

#include "Pictures.h"
#include "ui_Tqbox3ioform.h"

using digitalio::ThreeIoInputs;
using digitalio::ThreeIoOutputs;

TQBOX3ioForm::TQBOX3ioForm(QWidget* owner)
    : digitalio::DigitalIoPanel(owner), ui(std::make_unique<Ui::TQBOX3ioForm>()) {
    ui->setupUi(this);
    ui->Image1->setPixmap(pictures::Picture(pictures::DigitalIoLeft, 96, 96, devicePixelRatioF()));
    ui->Image2->setPixmap(pictures::Picture(pictures::DigitalIoRight, 96, 96, devicePixelRatioF()));
    // Comes last, since it sets pixmaps on labels that setupUi creates; the position in each list
    // is the order in which UpdateIO serves the row.
    SetUpIo({.RunStopButton = ui->RunStopButton, .ExitButton = ui->ExitButton, .ConnectUSBLabel = ui->ConnectUSBLabel},
            {{ThreeIoOutputs[0], ui->CheckBox1, ui->TrackBar1, ui->LEDImage1},
             {ThreeIoOutputs[1], ui->CheckBox2, ui->TrackBar2, ui->LEDImage2},
             {ThreeIoOutputs[2], ui->CheckBox3, ui->TrackBar3, ui->LEDImage3}},
            {{ThreeIoInputs[0], ui->SwitchImage1},
             {ThreeIoInputs[1], ui->SwitchImage2},
             {ThreeIoInputs[2], ui->SwitchImage3}});
}

TQBOX3ioForm::~TQBOX3ioForm() = default;
