/*
 * Binds the six-line tables to this form's widgets; the shared base stores the rows, shows the off
 * pictures and exchanges with the board on each tick.
 */
#include "Tqbox6ioform.h"

#include "Pictures.h"
#include "ui_Tqbox6ioform.h"

using digitalio::SixIoInputs;
using digitalio::SixIoOutputs;

// Table entry and widget meet by position: entry 2 is P0.7 and goes with CheckBox3, entry 3 is
// P0.6 and goes with CheckBox4, so sorting the table by bit would rewire the rows.
TQBOX6ioForm::TQBOX6ioForm(QWidget* owner)
    : digitalio::DigitalIoPanel(owner), ui(std::make_unique<Ui::TQBOX6ioForm>()) {
    // The widgets exist only after setupUi, so it must run before their pointers are collected for
    // SetUpIo.
    ui->setupUi(this);
    ui->Image1->setPixmap(pictures::Picture(pictures::DigitalIoLeft, 96, 96, devicePixelRatioF()));
    ui->Image2->setPixmap(pictures::Picture(pictures::DigitalIoRight, 96, 96, devicePixelRatioF()));
    // Rows 5 and 6 have no track bar: they always send level 15.
    SetUpIo({.RunStopButton = ui->RunStopButton, .ExitButton = ui->ExitButton, .ConnectUSBLabel = ui->ConnectUSBLabel},
            {{SixIoOutputs[0], ui->CheckBox1, ui->TrackBar1, ui->LEDImage1},
             {SixIoOutputs[1], ui->CheckBox2, ui->TrackBar2, ui->LEDImage2},
             {SixIoOutputs[2], ui->CheckBox3, ui->TrackBar3, ui->LEDImage3},
             {SixIoOutputs[3], ui->CheckBox4, ui->TrackBar4, ui->LEDImage4},
             {SixIoOutputs[4], ui->CheckBox5, nullptr, ui->LEDImage5},
             {SixIoOutputs[5], ui->CheckBox6, nullptr, ui->LEDImage6}},
            {{SixIoInputs[0], ui->SwitchImage1},
             {SixIoInputs[1], ui->SwitchImage2},
             {SixIoInputs[2], ui->SwitchImage3},
             {SixIoInputs[3], ui->SwitchImage4},
             {SixIoInputs[4], ui->SwitchImage5},
             {SixIoInputs[5], ui->SwitchImage6}});
}

TQBOX6ioForm::~TQBOX6ioForm() = default;
