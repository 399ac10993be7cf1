/*
 * Moves a short text between the edit box and the chip's memory, one bus transaction per byte.
 * ApplyButtonClick only records the request and locks the buttons; a later timer tick runs Sample,
 * which calls TransferText and unlocks them again. TransferText tests for the board and passes
 * ReadMemoryByte or WriteMemoryByte as a callback to the loops in ReadText and WriteBytes. Those
 * two report a failure through FByteFailed, which must be checked right after each byte because
 * the next one overwrites it.
 */
#include "Teepromform.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QValidator>
#include <array>
#include <utility>

#include "Clock.h"
#include "Errors.h"
#include "Events.h"
#include "I2cdriver.h"
#include "CodePage.h"
#include "Pictures.h"
#include "ui_Teepromform.h"

namespace eeprom {

std::optional<QByteArray> BytesToWrite(const QString& text) {
    const std::optional<QByteArray> bytes = platform::ToWindows1252(text);
    if (!bytes) return std::nullopt;
    std::array<char, BufferSize> buffer{};
    for (int i = 0; i < MaxTextLength && i < bytes->size(); ++i) buffer[i] = bytes->at(i);
    int end = 0;
    while (buffer[end] != 0) ++end;  // buffer[32] is always zero
    // The closing zero is part of the result: "AB" stops the scan at end = 2 and gives 3 bytes. An
    // empty text still gives one zero byte, so writing it makes the next read come back blank.
    return QByteArray(buffer.data(), end + 1);
}

QString RefusalOf(const QString& text) {
    const std::optional<char32_t> outside = platform::FirstOutsideWindows1252(text);
    if (!outside) return {};
    // The sentence carries no full stop because Sample appends ". Nothing was written" to it.
    return QStringLiteral("The character %1 cannot be stored in the EEPROM, which holds only the characters "
                          "of the Windows-1252 code page")
        .arg(platform::NameOfCharacter(*outside));
}

bool WriteBytes(const QByteArray& bytes, const std::function<bool(std::uint8_t, std::uint8_t)>& writeByte) {
    // Bytes go out in ascending order with the zero last, so a failure part way leaves the lower
    // addresses already changed.
    for (int address = 0; address < bytes.size(); ++address)
        if (!writeByte(static_cast<std::uint8_t>(address), static_cast<std::uint8_t>(bytes[address])))
            return false;
    return true;
}

ReadResult ReadText(const std::function<std::optional<std::uint8_t>(std::uint8_t)>& readByte) {
    std::array<char, BufferSize> buffer{};
    int last = 0;
    for (int address = 0; address < BufferSize; ++address) {
        const std::optional<std::uint8_t> b = readByte(static_cast<std::uint8_t>(address));
        if (!b) return {};
        buffer[address] = static_cast<char>(*b);
        last = address;
        if (*b == 0) break;
    }
    // If a zero byte ended the loop, this changes nothing. If all 33 bytes were non-zero, last is
    // 32 and that byte is replaced, which gives the QByteArray constructor the terminator it stops
    // at.
    buffer[last] = 0;
    return {platform::FromWindows1252(QByteArray(buffer.data())), true};
}

}  // namespace eeprom

namespace {

const char* const ReadInProgress = "Read in progress...";
const char* const WriteInProgress = "Write in progress...";
const char* const ReadFailed = "Read failed: the chip did not answer";
const char* const WriteFailed = "Write failed: the chip did not answer";

// Refuses a change of the edit box's text (a key, a paste, a drop) that would
// bring in a character the memory cannot hold, and keeps the text it refused
// for the message.
class StorableTextValidator : public QValidator {
public:
    using QValidator::QValidator;
    // Invalid makes the line edit drop the change and emit inputRejected. An accepted text resets
    // FRefused to empty, so an old refusal does not linger.
    State validate(QString& input, int&) const override {
        FRefused = eeprom::RefusalOf(input);
        return FRefused.isEmpty() ? Acceptable : Invalid;
    }
    QString TakeRefusal() const { return std::exchange(FRefused, QString()); }

private:
    // Mutable because QValidator declares validate as const.
    mutable QString FRefused;
};

}  // namespace

TEEPROMForm::TEEPROMForm(QWidget* owner) : kits::I2cKitPanel(owner), ui(std::make_unique<Ui::TEEPROMForm>()) {
    ui->setupUi(this);
    ui->Image1->setPixmap(pictures::Picture(pictures::KitEeprom, 96, 96, devicePixelRatioF()));
    SetUpFrame({.ExitButton = ui->ExitButton,
                .ConnectUSBLabel = ui->ConnectUSBLabel,
                .InformationButton = ui->InformationButton,
                .InfoButtonMemo = ui->InfoButtonMemo,
                .InformationCaption = QStringLiteral("EEPROM information")},
               ReadWriteInterval, "ReadWriteTimer");
    platform::OnClick(ui->ApplyButton, this, &TEEPROMForm::ApplyButtonClick);
    // Read is preselected, so pressing Apply straight away does not alter the memory.
    ui->ReadRadioButton->setChecked(true);
    ui->BlankTextLabel->hide();
    ui->ReadWriteInProgressLabel->hide();
    FTransferPending = false;
    ui->EEPROMEdit->setMaxLength(eeprom::MaxTextLength);
    // Every character the validator lets in is one UTF-16 unit, so the
    // maximum length counts characters.
    auto* validator = new StorableTextValidator(ui->EEPROMEdit);
    ui->EEPROMEdit->setValidator(validator);
    // The signal also comes when the maximum length stops a key. The refusal is empty then, and no
    // message appears.
    connect(ui->EEPROMEdit, &QLineEdit::inputRejected, this, [validator] {
        const QString refusal = validator->TakeRefusal();
        if (!refusal.isEmpty()) platform::ShowException(refusal);
    });
}

TEEPROMForm::~TEEPROMForm() = default;

void TEEPROMForm::ApplyButtonClick(QObject*) {
    // SampleWhileStopped returns this flag, which lets the tick through although the panel is not
    // running.
    FTransferPending = true;
    const bool read = ui->ReadRadioButton->isChecked();
    ui->ReadWriteInProgressLabel->setText(QString::fromLatin1(read ? ReadInProgress : WriteInProgress));
    ui->ReadWriteInProgressLabel->show();
    ui->BlankTextLabel->hide();
    ui->ConnectUSBLabel->hide();
    ui->ExitButton->setEnabled(false);
    ui->ApplyButton->setEnabled(false);
    // The old text goes at once, so it cannot pass for the result if the board turns out to be
    // absent.
    if (read) ui->EEPROMEdit->clear();
}

void TEEPROMForm::Sample() {
    // Cleared before the transfer, so one Apply leads to one transfer. The two results below are
    // reset as well, because TransferText can return early without setting them.
    FTransferPending = false;
    FTransferFailed = false;
    FRefusal.clear();
    TransferText();
    if (FTransferFailed)
        ui->ReadWriteInProgressLabel->setText(QString::fromLatin1(FTransferRead ? ReadFailed : WriteFailed));
    else
        ui->ReadWriteInProgressLabel->hide();
    ui->ExitButton->setEnabled(true);
    ui->ApplyButton->setEnabled(true);
    if (!FRefusal.isEmpty()) platform::ShowException(FRefusal + QStringLiteral(". Nothing was written"));
}

void TEEPROMForm::TransferText() {
    FTransferRead = ui->ReadRadioButton->isChecked();
    std::optional<QByteArray> bytes;
    if (!FTransferRead) {
        bytes = eeprom::BytesToWrite(ui->EEPROMEdit->text());
        // Returning here needs no Close, as the board has not been tested or opened yet.
        if (!bytes) {
            FRefusal = eeprom::RefusalOf(ui->EEPROMEdit->text());
            return;
        }
    }
    if (!TestForBoard()) return;  // the connect label says why
    if (FTransferRead) {
        const eeprom::ReadResult result = eeprom::ReadText([this](std::uint8_t address) -> std::optional<std::uint8_t> {
            const std::uint8_t b = ReadMemoryByte(address);
            // ReadMemoryByte returns a value even when its transaction failed, so the flag decides
            // whether the byte counts.
            if (FByteFailed) return std::nullopt;
            return b;
        });
        FTransferFailed = !result.Complete;
        ui->EEPROMEdit->setText(result.Text);
        // A failed read also has an empty text, so Complete is needed to tell it from a blank
        // memory.
        ui->BlankTextLabel->setVisible(result.Complete && result.Text.isEmpty());
    } else {
        FTransferFailed = !eeprom::WriteBytes(*bytes, [this](std::uint8_t address, std::uint8_t data) {
            WriteMemoryByte(address, data);
            return !FByteFailed;
        });
    }
    if (Board().Lost()) ui->ConnectUSBLabel->show();
    Board().Close();
}

std::uint8_t TEEPROMForm::ReadMemoryByte(std::uint8_t address) {
    kits::I2cTransaction bus;
    bus->Start();
    bus->WriteAddress(eeprom::ChipWriteAddress);
    bool acknowledged = bus->WriteByte(eeprom::AccessMemory);
    // The call stands before && so that the address is sent even if the previous byte was not
    // acknowledged; the other way round, short-circuiting would skip it.
    acknowledged = bus->WriteByte(address) && acknowledged;
    bus->Start();  // repeated START
    bus->WriteAddress(eeprom::ChipReadAddress);
    const std::uint8_t b = bus->ReadByte(false);
    bus->Stop();
    FByteFailed = bus.Failed() || !acknowledged;
    platform::clock::SleepMillis(eeprom::ByteWaitMs);
    return b;
}

// Command, address and data go out in one transaction without a repeated START, unlike the read.
void TEEPROMForm::WriteMemoryByte(std::uint8_t address, std::uint8_t data) {
    kits::I2cTransaction bus;
    bus->Start();
    bus->WriteAddress(eeprom::ChipWriteAddress);
    bool acknowledged = bus->WriteByte(eeprom::AccessMemory);
    acknowledged = bus->WriteByte(address) && acknowledged;
    acknowledged = bus->WriteByte(data) && acknowledged;
    bus->Stop();
    FByteFailed = bus.Failed() || !acknowledged;
    // The chip does not acknowledge during its write time, so without this wait the next byte
    // could be taken as failed.
    platform::clock::SleepMillis(eeprom::ByteWaitMs);
}
