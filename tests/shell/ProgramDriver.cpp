// The program as its main function runs it, with a driver that acts in the
// main window once the loop runs, for the smoke runs that need a kit at work
// or a dialog open:
//   program_driver log-temperature   docks the one-sensor temperature kit with
//                                    logging on, presses Run, takes three
//                                    samples of 23.5 °C (by the timer's
//                                    handler), prints what the panel shows,
//                                    presses Stop and closes the window
//   program_driver about-box         opens the About box and says so
//   program_driver eeprom-read       docks the EEPROM kit, says so and reads
//                                    the memory (the transfer blocks the loop)
// "Says so" is a line ("dialog", "transfer") written to the file that
// QBOX_KITS_READY_FILE names, beside the program's own "shown".
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QTimer>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

#include "QboxEmulator.h"
#include "Startup.h"
#include "Teepromform.h"
#include "Tqbox1tform.h"

namespace {

void Say(const char* line) {
    const char* path = std::getenv(startup::ReadyFileVariable);
    if (!path || !*path) return;
    const int fd = ::open(path, O_WRONLY | O_APPEND | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        std::fprintf(stderr, "program_driver: cannot write %s: %s\n", path, std::strerror(errno));
        return;
    }
    const std::string text = std::string(line) + "\n";
    [[maybe_unused]] const ssize_t written = ::write(fd, text.data(), text.size());
    ::close(fd);
}

template <class Widget>
Widget* Find(QWidget* parent, const char* name) {
    auto* widget = parent ? parent->findChild<Widget*>(QString::fromLatin1(name)) : nullptr;
    if (!widget) {
        std::fprintf(stderr, "program_driver: no %s\n", name);
        std::fflush(stderr);
        std::abort();
    }
    return widget;
}

void Choose(startup::ProgramForms& forms, const char* menuItem) {
    Find<QAction>(forms.MainForm.get(), menuItem)->trigger();
}

void LogTemperature(startup::ProgramForms& forms) {
    // One board whose thermometer converts at once, so that every sample reads it.
    qboxemu_reset();
    qboxemu_insert_board(0);
    qboxemu_set_thermometer_timing(TQBOX1tForm::SensorPin, 0, 0);
    qboxemu_set_temperature(TQBOX1tForm::SensorPin, 23.5);
    Choose(forms, "QBOXto1TempMenuItem");
    auto* panel = qobject_cast<TQBOX1tForm*>(forms.MainForm->KitForm());
    if (!panel) std::abort();
    Find<QCheckBox>(panel, "LogToFileCheckBox")->setChecked(true);
    Find<QAbstractButton>(panel, "RunStopButton")->click();
    for (int tick = 0; tick < 3; ++tick) panel->SampleTimerTimer(panel->Timer());
    const auto* notice = Find<QLabel>(panel, "LogNoticeLabel");
    std::printf("running: %s\n", panel->Running() ? "yes" : "no");
    std::printf("samples: %d\n", static_cast<int>(TQBOX1tForm::LogCounters.SampleCount));
    std::printf("temperature: %s\n", Find<QLabel>(panel, "TemperatureLabel")->text().toUtf8().constData());
    std::printf("notice: %s\n", notice->isVisible() ? notice->text().toUtf8().constData() : "(hidden)");
    std::fflush(stdout);
    // Stop releases the board before the window closes.
    Find<QAbstractButton>(panel, "RunStopButton")->click();
    forms.MainForm->close();
}

void AboutBox(startup::ProgramForms& forms) {
    // Runs inside the About box's modal loop.
    QTimer::singleShot(0, [] {
        if (QApplication::activeModalWidget()) Say("dialog");
    });
    Find<QAction>(forms.MainForm.get(), "HelpAboutMenuItem")->trigger();
}

void EepromRead(startup::ProgramForms& forms) {
    Choose(forms, "QBOXtoEEPROMMenuItem");
    auto* panel = qobject_cast<TEEPROMForm*>(forms.MainForm->KitForm());
    if (!panel) std::abort();
    Find<QAbstractButton>(panel, "ReadRadioButton")->click();
    panel->ApplyButtonClick(nullptr);
    Say("transfer");
    panel->ReadWriteTimerTimer(panel->Timer());
}

}  // namespace

int main(int argc, char* argv[]) {
    const char* mode = argc > 1 ? argv[1] : "";
    startup::Driver driver;
    if (std::strcmp(mode, "log-temperature") == 0)
        driver = LogTemperature;
    else if (std::strcmp(mode, "about-box") == 0)
        driver = AboutBox;
    else if (std::strcmp(mode, "eeprom-read") == 0)
        driver = EepromRead;
    else {
        std::fprintf(stderr, "usage: program_driver log-temperature | about-box | eeprom-read\n");
        return 2;
    }
    return startup::RunProgram(argc, argv, driver);
}
