// Throughput of the device link through the whole stack (line functions, HID
// layer, hidapi entry points) on the board emulator, the cost of a search
// that finds no board among a handful of other HID devices, and what a user
// waits for: one sample of the one- and four-sensor temperature panels with
// the emulator delivering one input report per poll interval in real time,
// beside its lower bound of one poll per line read.
//
// The HID library is bound during static initialisation, so the program
// starts itself again with QBOX_HID_LIBRARY naming the emulator when it is not
// set already.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QApplication>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "Hiddevice.h"
#include "I2cdriver.h"
#include "QboxEmulator.h"
#include "Thermometer.h"

namespace {

void OpenBoard(HidDevice* record) {
    qboxemu_reset();
    qboxemu_insert_board(0);
    HidOpenDevice(record);
}

void BM_HidWriteBit(benchmark::State& state) {
    HidDevice record;
    OpenBoard(&record);
    std::uint8_t low = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(HidWriteBit(&record, 1, 2, low));
        low ^= 1;
        if (qboxemu_output_report_count() > 100000) qboxemu_clear_logs();
    }
    state.counters["reports/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    HidCloseDevice(&record);
}

void BM_HidReadBit(benchmark::State& state) {
    HidDevice record;
    OpenBoard(&record);
    for (auto _ : state) {
        benchmark::DoNotOptimize(HidReadBit(&record, 1, 0));
        if (qboxemu_output_report_count() > 100000) qboxemu_clear_logs();
    }
    state.counters["reads/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    HidCloseDevice(&record);
}

// One conversion-and-read of the thermometer at pin address 7.
void BM_ThermometerTransaction(benchmark::State& state) {
    qboxemu_reset();
    qboxemu_insert_board(0);
    I2CDriver* driver = I2CDriver::GetDriver();
    if (!driver->IsOpen()) {
        state.SkipWithError("no board");
        return;
    }
    for (auto _ : state) {
        driver->Start();
        driver->WriteByte(0x9E);
        driver->WriteByte(0xEE);
        driver->Stop();
        driver->Start();
        driver->WriteByte(0x9E);
        driver->WriteByte(0xAA);
        driver->Start();
        driver->WriteByte(0x9F);
        benchmark::DoNotOptimize(driver->ReadByte(true));
        benchmark::DoNotOptimize(driver->ReadByte(false));
        driver->Stop();
        state.PauseTiming();
        qboxemu_clear_logs();
        state.ResumeTiming();
    }
    state.counters["transactions/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    I2CDriver::CloseDriver();
}

// One sensor of the temperature panels' sample (kits::ReadThermometer: start
// a conversion, then read the two result bytes) costs 21 line reads, each
// waiting for one answer.
constexpr int LineReadsPerSensor = 21;

// Args: sensors (1: pin 7; 4: pins 0..3), poll interval in ms.
void BM_PanelSample(benchmark::State& state) {
    const int sensors = static_cast<int>(state.range(0));
    const long pollMs = static_cast<long>(state.range(1));
    I2CDriver::CloseDriver();
    qboxemu_reset();  // real time
    qboxemu_insert_board(0);
    qboxemu_set_poll_interval_us(pollMs * 1000);
    I2CDriver* driver = I2CDriver::GetDriver();
    if (!driver->IsOpen()) {
        state.SkipWithError("no board");
        return;
    }
    bool failed = false;
    std::chrono::steady_clock::duration sampling{};
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < sensors; ++i) {
            const double celsius = kits::ReadThermometer(static_cast<std::uint8_t>(sensors == 1 ? 7 : i));
            failed = failed || std::isnan(celsius);
        }
        sampling += std::chrono::steady_clock::now() - start;
        state.PauseTiming();
        qboxemu_clear_logs();
        state.ResumeTiming();
    }
    if (failed) state.SkipWithError("a sample got no answer");
    const double sampleMs =
        std::chrono::duration<double, std::milli>(sampling).count() / static_cast<double>(state.iterations());
    const double boundMs = static_cast<double>(sensors * LineReadsPerSensor * pollMs);
    state.counters["bound_ms"] = boundMs;
    state.counters["ratio"] = sampleMs / boundMs;
    I2CDriver::CloseDriver();
}

void BM_SearchWithoutBoard(benchmark::State& state) {
    qboxemu_reset();
    qboxemu_fill_devices(static_cast<int>(state.range(0)));
    HidDevice record;
    for (auto _ : state) benchmark::DoNotOptimize(HidOpenDevice(&record));
}

BENCHMARK(BM_HidWriteBit);
BENCHMARK(BM_HidReadBit);
BENCHMARK(BM_ThermometerTransaction);
BENCHMARK(BM_SearchWithoutBoard)->Arg(5)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PanelSample)
    ->ArgNames({"sensors", "poll_ms"})
    ->Args({1, 1})
    ->Args({4, 1})
    ->Args({1, 10})
    ->Args({4, 10})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(8);

}  // namespace

int main(int argc, char** argv) {
    if (!std::getenv("QBOX_HID_LIBRARY")) {
        setenv("QBOX_HID_LIBRARY", QBOX_EMULATOR_FILE, 1);
        execv("/proc/self/exe", argv);
        std::perror("qbox_bench: cannot restart itself");
        return 1;
    }
    // The panel benchmarks build real kit panels; nothing is shown.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
