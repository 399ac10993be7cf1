#include "KitsTestSupport.h"

#include <QDir>
#include <dlfcn.h>
#include <QFile>

#include "Clock.h"
#include "EmulatorLog.h"
#include "I2cdriver.h"
#include "QboxEmulator.h"
#include "Samplelog.h"

void KitsTest::SetUp() {
    ASSERT_TRUE(FDir.isValid());
    FSavedDir = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(FDir.path()));
    I2CDriver::CloseDriver();
    qboxemu_reset();
    SetHidReadsFail(false);
    kits::SampleLogCounters::ResetAllForTesting();
    platform::SetMessageBoxHandlerForTesting([this](const platform::MessageBoxRequest& request) {
        FBoxes.push_back(request);
        return platform::mrOk;
    });
}

void KitsTest::TearDown() {
    platform::SetMessageBoxHandlerForTesting({});
    platform::clock::ResetForTesting();
    I2CDriver::CloseDriver();
    QDir::setCurrent(FSavedDir);
}

void KitsTest::WriteFile(const char* name, const QByteArray& bytes) {
    QFile file(QString::fromLatin1(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

QByteArray KitsTest::ReadFile(const char* name) {
    QFile file(QString::fromLatin1(name));
    if (!file.open(QIODevice::ReadOnly)) return {};
    return file.readAll();
}

std::string KitsTest::TakeI2cLog() {
    std::string text = I2cLog();
    qboxemu_clear_logs();
    return text;
}

void SetHidReadsFail(bool fail) {
    // The suite's HID library, loaded by the device layer at start-up.
    static const auto set = [] {
        void* library = dlopen(QBOX_FAILING_HID_FILE, RTLD_NOW | RTLD_NOLOAD);
        return library ? reinterpret_cast<void (*)(int)>(dlsym(library, "failinghid_set_reads_fail")) : nullptr;
    }();
    ASSERT_NE(set, nullptr) << "the suite runs on " << QBOX_FAILING_HID_FILE;
    set(fail ? 1 : 0);
}
