// A fresh temporary current directory, an emulator in its start state (no
// board unless a test inserts one), class log counters at their start values,
// and message boxes recorded instead of shown.
#pragma once

#include <gtest/gtest.h>

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>
#include <string>
#include <vector>

#include "Dialogs.h"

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
