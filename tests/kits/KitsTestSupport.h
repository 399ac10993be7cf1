// A fresh temporary current directory, an emulator in its start state (no
// board unless a test inserts one), every panel class's log counters at their
// start values, and message boxes recorded instead of shown.
#pragma once

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QByteArray>
#include <QCheckBox>
#include <QLabel>
#include <QRadioButton>
#include <QString>
#include <QTemporaryDir>
#include <stdexcept>
#include <string>
#include <vector>

#include "Dialogs.h"
#include "SpinEdit.h"

class KitsTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Writes bytes to a file of the current directory.
    static void WriteFile(const char* name, const QByteArray& bytes);
    static QByteArray ReadFile(const char* name);
    // The emulator's I2C log as text, cleared afterwards.
    static std::string TakeI2cLog();

    QTemporaryDir FDir;
    QString FSavedDir;
    std::vector<platform::MessageBoxRequest> FBoxes;
};

// Every HID read fails (-1) while writes still reach the board.
void SetHidReadsFail(bool fail);

// The control of a form by its object name, as the form file names it; the
// test fails (and stops) when the form has no such control.
template <class T>
T* Child(const QWidget& form, const char* name) {
    T* child = form.findChild<T*>(QString::fromLatin1(name));
    if (!child) {
        ADD_FAILURE() << form.metaObject()->className() << " has no " << name;
        throw std::runtime_error(name);
    }
    return child;
}

inline QAbstractButton* Button(const QWidget& form, const char* name) { return Child<QAbstractButton>(form, name); }
inline QLabel* Label(const QWidget& form, const char* name) { return Child<QLabel>(form, name); }
inline QCheckBox* Check(const QWidget& form, const char* name) { return Child<QCheckBox>(form, name); }
inline QRadioButton* Radio(const QWidget& form, const char* name) { return Child<QRadioButton>(form, name); }
inline platform::CSpinEdit* Spin(const QWidget& form, const char* name) {
    return Child<platform::CSpinEdit>(form, name);
}
