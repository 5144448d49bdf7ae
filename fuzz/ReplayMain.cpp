// Feeds every file below the given folders (or the given files) to one harness, the way
// the fuzzer would, so the seed corpus and every saved crash input run in the ordinary
// build's tests. A crash, a sanitizer report or a stray exception fails the run.
#include "Harnesses.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <cstdio>
#include <cstring>

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <harness> <file or folder>...\n", argv[0]);
        return 2;
    }
    const ovrin::fuzz::Harness* harness = nullptr;
    for (const ovrin::fuzz::Harness& h : ovrin::fuzz::harnesses) {
        if (std::strcmp(h.name, argv[1]) == 0)
            harness = &h;
    }
    if (!harness) {
        std::fprintf(stderr, "no harness named %s\n", argv[1]);
        return 2;
    }
    ovrin::fuzz::setUp();

    int count = 0;
    const auto run = [&](const QString& path) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "cannot read %s\n", qPrintable(path));
            std::exit(1);
        }
        const QByteArray bytes = file.readAll();
        std::fprintf(stderr, "%s: %s\n", harness->name, qPrintable(path));
        harness->run(reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size()));
        ++count;
    };
    for (int i = 2; i < argc; ++i) {
        const QString path = QString::fromLocal8Bit(argv[i]);
        if (!QFileInfo(path).isDir()) {
            run(path);
            continue;
        }
        QDirIterator it(path, QDir::Files | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
        QStringList files;
        while (it.hasNext())
            files.append(it.next());
        files.sort();
        for (const QString& file : files) {
            if (!QFileInfo(file).fileName().startsWith(u'.'))
                run(file);
        }
    }
    std::fprintf(stderr, "%s: %d inputs replayed\n", harness->name, count);
    return 0;
}
