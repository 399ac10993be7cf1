// Throughput of the device link through the whole stack (line functions, HID
// layer, hidapi entry points) on the board emulator, and the cost of a search
// that finds no board among a handful of other HID devices.
//
// The HID library is bound during static initialisation, so the program
// starts itself again with QBOX_HID_LIBRARY naming the emulator when it is not
// set already.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "Hiddevice.h"
#include "I2cdriver.h"
#include "QboxEmulator.h"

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

}  // namespace

int main(int argc, char** argv) {
    if (!std::getenv("QBOX_HID_LIBRARY")) {
        setenv("QBOX_HID_LIBRARY", QBOX_EMULATOR_FILE, 1);
        execv("/proc/self/exe", argv);
        std::perror("qbox_bench: cannot restart itself");
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
