// What a write of the settings costs beside a settings file of 100 MB (earlier versions kept whole
// theme libraries there): one changed preference written to the file with everything it holds,
// and the file's text made and read alone. Target: a write well within Defaults::longestWait, so that a
// sync() on one core does not fail for a disk that answers.
#include "platform/Defaults.h"
#include "platform/SettingsFormat.h"

#include <QFile>
#include <QTemporaryDir>

#include <memory>

#include <benchmark/benchmark.h>

using namespace ovrin;

namespace {

// A theme library as JSON text, about `size` bytes: quotes, commas and plain runs between them.
QString library(qsizetype size)
{
    const QString theme = QStringLiteral(
        "{\"name\": \"Theme %1\", \"font\": \"Inter Variable\", \"colors\": [\"#1A2B3C\", \"#FFFFFF\", \"#C0FFEE\"], "
        "\"spacing\": 24, \"notes\": \"A theme for talks about the sea, with wide margins and large type\"}, ");
    QString text;
    text.reserve(size + theme.size() + 16);
    for (int n = 0; text.size() < size; ++n)
        text += theme.arg(n);
    return text;
}

struct LargeSettings {
    QTemporaryDir folder;
    QString path = folder.filePath(QStringLiteral("defaults.ini"));
    QSettings::SettingsMap values;

    LargeSettings()
    {
        values.insert(QStringLiteral("app.ovrin.themeLibrary"), library(100'000'000));
        values.insert(QStringLiteral("app.ovrin.hasSeenWelcome"), QStringLiteral("true"));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(SettingsFormat::text(values)) < 0)
            qFatal("Could not write the settings file");
    }

    static LargeSettings& shared()
    {
        static LargeSettings settings;
        return settings;
    }
};

void BM_OneWriteBesideA100MBFile(benchmark::State& state)
{
    LargeSettings& settings = LargeSettings::shared();
    const bool first = state.range(0) == 1;
    auto store = std::make_unique<Defaults>(settings.path);
    qint64 count = 0;
    qint64 failed = 0;
    // The first write after the start writes every value out; the later ones only what changed.
    store->setInt(QStringLiteral("app.ovrin.counter"), ++count);
    store->sync();
    for (auto _ : state) {
        if (first) {
            state.PauseTiming();
            store.reset();
            store = std::make_unique<Defaults>(settings.path);
            state.ResumeTiming();
        }
        store->setInt(QStringLiteral("app.ovrin.counter"), ++count);
        if (!store->sync())
            ++failed;
    }
    state.counters["failed"] = double(failed);
}
// Argument 1: the first write after the start; 0: a later one.
BENCHMARK(BM_OneWriteBesideA100MBFile)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void BM_TextOfA100MBFile(benchmark::State& state)
{
    const QSettings::SettingsMap& values = LargeSettings::shared().values;
    for (auto _ : state)
        benchmark::DoNotOptimize(SettingsFormat::text(values));
}
BENCHMARK(BM_TextOfA100MBFile)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ValuesOfA100MBFile(benchmark::State& state)
{
    const QByteArray text = SettingsFormat::text(LargeSettings::shared().values);
    for (auto _ : state)
        benchmark::DoNotOptimize(SettingsFormat::values(text));
}
BENCHMARK(BM_ValuesOfA100MBFile)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
