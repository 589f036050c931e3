// TextToInteger against std::from_chars on the same realistic codes, decimal and
// hexadecimal. Each iteration parses the whole set once; the time per call is the median
// CPU time of an iteration over the set's size.

#include "CharacterCodes.h"

#include <benchmark/benchmark.h>

#include <array>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr double kRatioTarget = 1.2;

const std::array<ByteText, 6> kDecimal = {"65", "255", "-191", "2147483647", "-2147483648", "00065"};
const std::array<ByteText, 3> kHexadecimal = {"$41", "$FF", "$7FFFFFFF"};
// from_chars takes the digits without the prefix and the base.
const std::array<std::string_view, 3> kHexDigits = {"41", "FF", "7FFFFFFF"};

std::int32_t FromChars(std::string_view text, int base)
{
    std::int32_t value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value, base);
    return value;
}

template <class Texts, class Parse>
void ParseAll(benchmark::State& state, const Texts& texts, Parse parse)
{
    for (auto _ : state) {
        for (const auto& text : texts) {
            // The text's address is hidden so that the parse cannot be folded at compile time.
            const auto* input = &text;
            benchmark::DoNotOptimize(input);
            benchmark::DoNotOptimize(parse(*input));
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(texts.size()));
}

void DecimalTextToInteger(benchmark::State& state)
{
    ParseAll(state, kDecimal, [](const ByteText& text) { return TextToInteger(text); });
}

void DecimalFromChars(benchmark::State& state)
{
    ParseAll(state, kDecimal, [](const ByteText& text) { return FromChars(text, 10); });
}

void HexadecimalTextToInteger(benchmark::State& state)
{
    ParseAll(state, kHexadecimal, [](const ByteText& text) { return TextToInteger(text); });
}

void HexadecimalFromChars(benchmark::State& state)
{
    ParseAll(state, kHexDigits, [](std::string_view text) { return FromChars(text, 16); });
}

// Many short repetitions, shuffled among the four benchmarks: a change of load on a shared
// machine then falls on all of them alike instead of on one.
constexpr int kRepetitions = 20;

BENCHMARK(DecimalTextToInteger)->Repetitions(kRepetitions)->ReportAggregatesOnly(true);
BENCHMARK(DecimalFromChars)->Repetitions(kRepetitions)->ReportAggregatesOnly(true);
BENCHMARK(HexadecimalTextToInteger)->Repetitions(kRepetitions)->ReportAggregatesOnly(true);
BENCHMARK(HexadecimalFromChars)->Repetitions(kRepetitions)->ReportAggregatesOnly(true);

// Shows the usual table and keeps the median CPU time per call of each benchmark.
class MedianReporter : public benchmark::ConsoleReporter {
public:
    // Plain text: the output goes to a log file too.
    MedianReporter() : ConsoleReporter(OO_Tabular) {}

    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median") {
                // Calls per CPU second, from SetItemsProcessed.
                const auto rate = run.counters.find("items_per_second");
                if (rate != run.counters.end() && rate->second.value > 0)
                    nsPerCall[run.run_name.function_name] = 1e9 / rate->second.value;
            }
        }
    }

    std::map<std::string, double> nsPerCall;
};

} // namespace

int main(int argc, char** argv)
{
    // Defaults first, so that flags given on the command line win.
    std::vector<char*> args = {argv[0]};
    std::string interleave = "--benchmark_enable_random_interleaving=true";
    args.push_back(interleave.data());
    args.insert(args.end(), argv + 1, argv + argc);
    int count = static_cast<int>(args.size());
    args.push_back(nullptr);
    argv = args.data();
    argc = count;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    std::printf("\nTextToInteger against std::from_chars, median time per call\n");
    bool allMet = true;
    for (const char* kind : {"Decimal", "Hexadecimal"}) {
        const auto ours = reporter.nsPerCall.find(std::string(kind) + "TextToInteger");
        const auto theirs = reporter.nsPerCall.find(std::string(kind) + "FromChars");
        if (ours == reporter.nsPerCall.end() || theirs == reporter.nsPerCall.end())
            continue;
        const double ratio = ours->second / theirs->second;
        const bool met = ratio <= kRatioTarget;
        allMet = allMet && met;
        std::printf("  %-12s TextToInteger %6.2f ns, from_chars %6.2f ns, ratio %.2f (target <= %.1f: %s)\n", kind,
                    ours->second, theirs->second, ratio, kRatioTarget, met ? "MET" : "MISSED");
        std::printf("RESULT TextToInteger %s ratio %.2f %s\n", kind, ratio, met ? "MET" : "MISSED");
    }
    return 0;
}
