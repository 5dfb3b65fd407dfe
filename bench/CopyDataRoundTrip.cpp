#include <benchmark/benchmark.h>

#include <string>

#include "platform/CopyDataTransport.h"
#include "platform/HostMark.h"
#include "protocol/BridgeCodec.h"
#include "tests/support/CopyDataRecorder.h"
#include "tests/support/ReceiverThread.h"

namespace {

// One synchronous send of a bridge block of state.range(0) text bytes to a host
// that runs on its own connection and thread, as the web process's call does.
void CopyDataRoundTrip(benchmark::State& state) {
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        state.SkipWithError("no X display: set DISPLAY");
        return;
    }
    {
        // A credential as long as the host's mark, which every block carries.
        const std::string credential = NewHostMark();
        ReceiverThread host([&credential](Display* hostDisplay, Window, const XEvent& event) {
            ServeCopyDataRequest(hostDisplay, event, credential,
                                 [](const CopyDataEnvelope&) { return 1L; });
        });
        const std::string text(static_cast<size_t>(state.range(0)), 'x');
        char buffer[BRIDGE_BUFFER_SIZE];
        CopyDataEnvelope envelope{};
        PackBridgeCopyData(text.c_str(), buffer, &envelope);
        CopyDataSender sender(display);
        for (auto _ : state) {
            long reply = 0;
            if (sender.Send(host.window(), credential, envelope, &reply) !=
                CopyDataSendResult::Replied) {
                state.SkipWithError("send not answered");
                break;
            }
            benchmark::DoNotOptimize(reply);
        }
    }
    XCloseDisplay(display);
}

BENCHMARK(CopyDataRoundTrip)->Arg(14)->Arg(255)->UseRealTime()->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
