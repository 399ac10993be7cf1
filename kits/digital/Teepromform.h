// The EEPROM kit: a text of up to 32 characters kept in the memory of the kit's
// thermometer chip (pin address 7), written and read back one byte per bus
// transaction.
#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "Kitpanel.h"

namespace eeprom {

// Memory layout: one Windows-1252 byte per character from address 0 on, then
// one zero byte; the zero byte stands at an address from 0 to 32, and
// addresses above 32 are never read or written.
inline constexpr int MaxTextLength = 32;  // characters
inline constexpr int BufferSize = MaxTextLength + 1;

inline constexpr std::uint8_t ChipWriteAddress = 0x9E;  // pin address 7
inline constexpr std::uint8_t ChipReadAddress = 0x9F;
inline constexpr std::uint8_t AccessMemory = 0x17;
// The chip's write time: every byte, read or written, is followed by this wait.
inline constexpr int ByteWaitMs = 50;

// The bytes a write stores from address 0 on: the text's Windows-1252 bytes
// (one per character, at most 32, up to a zero character in the text) and the
// zero byte after them; a text of n characters gives n + 1 bytes. None when
// the text holds a character the code page cannot hold: such a text is never
// written, not even in part.
std::optional<QByteArray> BytesToWrite(const QString& text);

// Why a text cannot be written, naming its first character outside the code
// page; empty when it can.
QString RefusalOf(const QString& text);

// Writes bytes (from BytesToWrite) at addresses 0, 1, ... through writeByte,
// which returns false for a byte the chip did not take; the write ends there.
// Returns true when every byte was taken.
bool WriteBytes(const QByteArray& bytes,
                const std::function<bool(std::uint8_t address, std::uint8_t data)>& writeByte);

struct ReadResult {
    QString Text;
    bool Complete = false;  // every byte needed was read
};

// Reads address 0, 1, ... through readByte until a zero byte or address 32 has
// been read (33 bytes at most). The text is the bytes before the first zero
// byte or, when addresses 0 to 32 hold none, the bytes of addresses 0 to 31.
// readByte gives no value for a byte that could not be read: the read ends
// there, incomplete, with an empty text.
ReadResult ReadText(const std::function<std::optional<std::uint8_t>(std::uint8_t address)>& readByte);

}  // namespace eeprom

namespace Ui {
class TEEPROMForm;
}

// The panel has no Run/Stop: Apply asks for a read or a write, and the next
// tick of the 250 ms timer performs it, blocking the window meanwhile (33
// bytes take more than 1.65 s). The board is open only from the presence test
// to the end of a transfer.
//
// A text with a character outside the code page is not written: the edit box
// refuses such a character as it is typed or pasted, and a write of such a
// text (set from code meanwhile) is refused with a message that names it,
// before the board is opened. The 32-character limit counts characters.
//
// A byte whose transaction failed (no answer from the board, or the chip did
// not acknowledge it, as during its write time) ends the transfer; it is not
// reported as done: the progress label stays, saying that the read or the
// write failed, a failed read leaves the edit box empty and "Blank" hidden,
// and the connect label shows when the board was pulled out.
class TEEPROMForm : public kits::I2cKitPanel {
    Q_OBJECT
public:
    explicit TEEPROMForm(QWidget* owner);
    ~TEEPROMForm() override;

    void ApplyButtonClick(QObject* sender);
    // The timer's tick: performs the transfer that Apply asked for.
    void ReadWriteTimerTimer(QObject* sender) { SampleTimerTimer(sender); }

    // Tests for the board, reads or writes the whole text, closes the board.
    virtual void TransferText();
    // One byte of the chip's memory, each followed by the chip's write time.
    virtual std::uint8_t ReadMemoryByte(std::uint8_t address);
    virtual void WriteMemoryByte(std::uint8_t address, std::uint8_t data);

    bool TransferPending() const { return FTransferPending; }
    // The last transfer ended at a byte that failed.
    bool TransferFailed() const { return FTransferFailed; }

    static constexpr int ReadWriteInterval = 250;  // ms

protected:
    bool SampleWhileStopped() override { return FTransferPending; }
    void Sample() override;

private:
    std::unique_ptr<Ui::TEEPROMForm> ui;
    bool FTransferPending = false;
    bool FTransferRead = true;    // the direction of the transfer under way
    bool FTransferFailed = false;
    bool FByteFailed = false;     // the last byte's transaction failed
    QString FRefusal;             // why the write asked for was not made
};
