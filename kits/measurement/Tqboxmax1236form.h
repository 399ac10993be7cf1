// The MAX1236 kit: the converter's set-up and configuration bytes composed
// field by field and written to the chip on every change, up to four results
// per scan converted against the selected reference, shown in volts or
// millivolts every second (or once, on One shot) and logged.
#pragma once

#include <QStringList>
#include <memory>

#include "Kitpanel.h"
#include "Max1236fields.h"

class QLabel;

namespace Ui {
class TQBOXmax1236Form;
}

class TQBOXmax1236Form : public kits::I2cKitPanel {
    Q_OBJECT
public:
    explicit TQBOXmax1236Form(QWidget* owner);
    ~TQBOXmax1236Form() override;

    // Event handlers.
    void OneShotButtonClick(QObject* sender);
    void DefaultButtonClick(QObject* sender);
    void anyComboBoxChanged(QObject* sender);
    void MaximUrlLabelClick(QObject* sender);

    // One read transaction, then the results in their value labels ("N/A"
    // where the board or the chip did not answer).
    virtual void ReadAndShowValues();
    // Millivolts of one result against the reference the set-up selects.
    virtual double RawToMillivolts(double raw);
    // Reads the results of one scan into values; false when they were not
    // measured (board or chip silent). count: the results the scan returns.
    virtual bool ReadValues(double values[4], int& count);
    virtual void ClearValues();
    virtual void ShowValue(int index, double millivolts);
    virtual QString FormatValue(double millivolts);
    // External Vref and VCC within their limits; shows the message and moves
    // the focus to the offending edit otherwise.
    virtual bool Validate();
    virtual void SetDefaults();
    // Writes the composed bytes to the chip and shows them.
    virtual void SendSetupAndConfig();

    bool OneShotPending() const { return FOneShot; }

    static constexpr int SampleInterval = 1000;  // ms
    static constexpr const char* LogFile = "QBOX_MAX1236.txt";
    static kits::SampleLogCounters LogCounters;

protected:
    void RunStopPressed() override;
    bool PrepareStart() override;
    void Started() override;
    void Stopped() override;
    bool SampleWhileStopped() override;
    void Sample() override;
    QStringList LogValues() const override;
    void BeforeExit() override;

private:
    kits::max1236::Selection CurrentSelection() const;
    void EnableSettings(bool enabled);
    QLabel* ValueLabel(int index) const;

    std::unique_ptr<Ui::TQBOXmax1236Form> ui;
    bool FOneShot = false;
    bool FSetupPending = false;  // the chip may not hold the shown bytes
    QStringList FAllChannelItems;
};
