// What one tick of a running kit panel costs on a board that answers, that
// has fallen silent, that speaks but never answers (reports for another
// port, garbage) and that was pulled out: the real panels sampling on the
// emulator's virtual clock, so the time reported is the time the window
// would stand still, counted by the emulator rather than waited for.
//
// Every run starts the panel, takes one healthy tick, lets the fault begin
// and then takes one tick per iteration, the panel's own sample interval
// passing between ticks. "first_ms" is the first tick in the fault; the
// reported time is the mean of the ticks after it.
#include <benchmark/benchmark.h>

#include <QAbstractButton>
#include <cstdint>
#include <memory>
#include <string>

#include "Clock.h"
#include "I2cdriver.h"
#include "QboxEmulator.h"
#include "Tqbox1tform.h"
#include "Tqbox4tform.h"
#include "Tqboxphform.h"
#include "Tqboxthrform.h"

namespace {

enum Panel { OneSensor, FourSensors, FourThermistors, PhWithAtc };
enum Fault { Healthy, Silent, OtherPort, Garbage, Unplugged };
const char* const PanelNames[] = {"one sensor", "four sensors", "four thermistors", "pH + ATC"};
const char* const FaultNames[] = {"healthy", "silent", "another port", "garbage", "unplugged"};

struct PanelUnderTest {
    std::unique_ptr<kits::KitPanel> Form;
    int IntervalMs;
};

PanelUnderTest MakePanel(Panel panel) {
    switch (panel) {
        case OneSensor: return {std::make_unique<TQBOX1tForm>(nullptr), TQBOX1tForm::SampleInterval};
        case FourSensors: return {std::make_unique<TQBOX4tForm>(nullptr), TQBOX4tForm::SampleInterval};
        case FourThermistors: {
            auto form = std::make_unique<TQBOXthrForm>(nullptr);
            form->SetVariant(4);
            return {std::move(form), TQBOXthrForm::SampleInterval};
        }
        case PhWithAtc: {
            auto form = std::make_unique<TQBOXpHForm>(nullptr);
            form->SetVariant(true);
            return {std::move(form), TQBOXpHForm::SampleInterval};
        }
    }
    return {};
}

void BeginFault(Fault fault) {
    switch (fault) {
        case Healthy: break;
        case Silent: qboxemu_set_silent(1); break;
        case OtherPort: qboxemu_set_answer_port_offset(1); break;
        case Garbage: qboxemu_set_garbage(1); break;
        case Unplugged: qboxemu_unplug(); break;
    }
}

// Virtual milliseconds one tick takes.
double TickMs(kits::KitPanel& panel) {
    const long long start = qboxemu_now_us();
    panel.SampleTimerTimer(nullptr);
    return static_cast<double>(qboxemu_now_us() - start) / 1000.0;
}

// Args: panel, fault, poll interval in ms.
void BM_PanelTickInFault(benchmark::State& state) {
    const auto panelKind = static_cast<Panel>(state.range(0));
    const auto fault = static_cast<Fault>(state.range(1));
    state.SetLabel(std::string(PanelNames[panelKind]) + ", " + FaultNames[fault]);
    I2CDriver::CloseDriver();
    qboxemu_reset();
    qboxemu_set_virtual_time(1);
    qboxemu_set_poll_interval_us(state.range(2) * 1000);
    qboxemu_insert_board(0);
    platform::clock::SetSteadySourceForTesting([] { return static_cast<std::int64_t>(qboxemu_now_us()); });

    PanelUnderTest panel = MakePanel(panelKind);
    const auto between = [&] { qboxemu_advance_us(panel.IntervalMs * 1000LL); };
    panel.Form->findChild<QAbstractButton*>(QStringLiteral("RunStopButton"))->click();
    if (!panel.Form->Running()) {
        state.SkipWithError("the panel did not start");
        return;
    }
    TickMs(*panel.Form);
    between();
    BeginFault(fault);
    state.counters["first_ms"] = TickMs(*panel.Form);
    for (auto _ : state) {
        between();
        state.SetIterationTime(TickMs(*panel.Form) / 1000.0);
        qboxemu_clear_logs();
    }
    panel.Form.reset();
    I2CDriver::CloseDriver();
    platform::clock::SetSteadySourceForTesting(nullptr);
}

void FaultArgs(benchmark::internal::Benchmark* bench) {
    bench->ArgNames({"panel", "fault", "poll_ms"});
    for (const int panel : {OneSensor, FourSensors, FourThermistors, PhWithAtc})
        for (const int fault : {Healthy, Silent, OtherPort, Garbage, Unplugged})
            for (const int pollMs : {1, 10}) bench->Args({panel, fault, pollMs});
}

BENCHMARK(BM_PanelTickInFault)->Apply(FaultArgs)->UseManualTime()->Iterations(4)->Unit(benchmark::kMillisecond);

}  // namespace
