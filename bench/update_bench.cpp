// Verifying a signed 100 MB bundle of 2,000 files against reading and hashing the same files,
// and how late a 10 ms main-thread timer runs while that bundle is installed.
#include "BenchRatio.h"

#include "Services/Update/AppInstaller.h"
#include "Services/Update/CodeSignature.h"
#include "Services/Update/ZipArchive.h"
#include "Update/BundleInfo.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QTimer>

#include <openssl/evp.h>
#include <openssl/pem.h>

#include <atomic>
#include <cstdio>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace
{

constexpr int fileCount = 2000;
constexpr int megabytes = 100;

// A signed bundle, the key that verifies it and the list of generated files, made once and shared
// by both benchmarks and the installation.
struct Fixture {
    QTemporaryDir dir;
    QString bundle;
    SigningKeys keys;
    QStringList files;

    Fixture()
    {
        bundle = dir.path() + QStringLiteral("/release/Brimcove.app");
        QDir().mkpath(bundle + QStringLiteral("/Contents/Linux"));
        QFile info(bundle + QStringLiteral("/Contents/Info.json"));
        info.open(QIODevice::WriteOnly);
        info.write(
            BundleInfo { BundleInfo::brimcoveIdentifier(), QStringLiteral("2.0"), QStringLiteral("2") }.encode());
        info.close();
        // 104,857,600 / 2,000 is 52,428.8, cut to 52,428 bytes for each file.
        const qint64 size = qint64(megabytes) * 1024 * 1024 / fileCount;
        QByteArray contents(int(size), '\0');
        for (int i = 0; i < fileCount; ++i) {
            // Puts 100 files into each folder, so the folders run from 0 to 19 and file 250 lies
            // in folder 2.
            const QString folder = bundle + QStringLiteral("/Contents/Resources/%1").arg(i / 100);
            QDir().mkpath(folder);
            // Changes one byte in every 64, which is enough to make neighbouring files differ
            // without refilling the buffer. The value wraps at 256, so files 0 and 256 have equal
            // contents.
            for (qsizetype b = 0; b < contents.size(); b += 64)
                contents[b] = char(i + b);
            QFile file(folder + QStringLiteral("/file-%1.bin").arg(i));
            file.open(QIODevice::WriteOnly);
            file.write(contents);
            files.append(file.fileName());
        }
        // A new key pair for each run of the program. The private half is written as PEM into
        // memory because that is the form handed to the signing functions below.
        EVP_PKEY* key = EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519");
        BIO* bio = BIO_new(BIO_s_mem());
        PEM_write_bio_PrivateKey(bio, key, nullptr, nullptr, 0, nullptr, nullptr);
        char* data = nullptr;
        // data points into the BIO's own buffer. QByteArray copies the bytes, so this must happen
        // before BIO_free.
        const long length = BIO_get_mem_data(bio, &data);
        const QByteArray pem(data, int(length));
        BIO_free(bio);
        EVP_PKEY_free(key);
        keys.publicKeys.append(CodeSignature::publicKeyOf(pem).value());
        // Comes after the last file is written, so that the signature is made over the finished
        // bundle.
        if (!CodeSignature::sign(bundle, pem))
            std::perror("sign");
    }
};

Fixture& fixture()
{
    static Fixture shared;
    return shared;
}

void BM_Verify(benchmark::State& state)
{
    // The first call builds and signs the bundle. It stands before the loop, so that work is not
    // measured.
    Fixture& f = fixture();
    for (auto _ : state)
        if (!CodeSignature::verify(f.bundle, f.keys))
            state.SkipWithError("the bundle did not verify");
}
BENCHMARK(BM_Verify)->Unit(benchmark::kMillisecond);

// The floor: read and SHA-256 every file of the bundle with OpenSSL, nothing else.
void BM_ReadAndHash(benchmark::State& state)
{
    Fixture& f = fixture();
    // With 1 MiB of room, each 52,428-byte file normally takes one read for its data and a second
    // that returns 0.
    std::vector<char> buffer(1 << 20);
    unsigned char digest[EVP_MAX_MD_SIZE];
    for (auto _ : state) {
        for (const QString& name : f.files) {
            const int fd = ::open(QFile::encodeName(name).constData(), O_RDONLY | O_CLOEXEC);
            EVP_MD_CTX* context = EVP_MD_CTX_new();
            EVP_DigestInit_ex(context, EVP_sha256(), nullptr);
            // Ends at 0 for the end of the file and at -1 for an error.
            for (ssize_t n; (n = ::read(fd, buffer.data(), buffer.size())) > 0;)
                EVP_DigestUpdate(context, buffer.data(), size_t(n));
            EVP_DigestFinal_ex(context, digest, nullptr);
            EVP_MD_CTX_free(context);
            ::close(fd);
            benchmark::DoNotOptimize(digest);
        }
    }
}
BENCHMARK(BM_ReadAndHash)->Unit(benchmark::kMillisecond);

// Installs the bundle off the main thread while a 10 ms timer runs on it; the worst lateness.
double installLateness(int argc, char** argv)
{
    // The timer and exec() need an application object, which lives only as long as this function.
    QCoreApplication application(argc, argv);
    Fixture& f = fixture();
    const QString zip = f.dir.path() + QStringLiteral("/release.zip");
    if (!ZipArchive::pack(f.bundle, zip, false))
        std::perror("pack");
    // The target folder already exists when the installation starts.
    const QString target = f.dir.path() + QStringLiteral("/Applications/Brimcove.app");
    QDir().mkpath(target + QStringLiteral("/Contents"));
    AppInstaller::Environment environment { f.keys, [](const QString&) { return true; }, {} };

    // Written by the pool thread and read by the main thread, hence atomic. worst, clock and timer
    // are used on the main thread only and need no locking.
    std::atomic<bool> done = false;
    qint64 worst = 0;
    QElapsedTimer clock;
    QTimer timer;
    // Qt's default coarse timers may drift by about 5% of the interval; a precise one keeps that
    // out of the measured lateness.
    timer.setTimerType(Qt::PreciseTimer);
    timer.setInterval(10);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        // restart() returns the milliseconds since the previous tick. A gap of 37 ms is 27 ms
        // late, while a tick that comes early gives a negative value and leaves worst unchanged.
        worst = std::max(worst, clock.restart() - 10);
        // Tested after the lateness is recorded, so the tick that sees the end of the installation
        // still counts.
        if (done)
            application.quit();
    });
    clock.start();
    timer.start();
    QThreadPool::globalInstance()->start([&] {
        if (!AppInstaller::install(zip, QStringLiteral("2.0"), target, environment))
            std::fprintf(stderr, "install failed\n");
        // Set after a failure too, otherwise the event loop would never end. It must remain the
        // task's last access to the captured locals, because the function may return soon
        // afterwards.
        done = true;
    });
    application.exec();
    return double(worst);
}

} // namespace

int main(int argc, char** argv)
{
    const auto seconds = runBenchmarks(argc, argv);
    // Without a ratio this line is left out, but the installation is still measured.
    if (const auto ratio = ratioOf(seconds, "BM_Verify", "BM_ReadAndHash"))
        std::printf("verify files=%d MB=%d ratio=%.2f\n", fileCount, megabytes, *ratio);
    std::printf("install MB=%d lateness_ms=%.0f\n", megabytes, installLateness(argc, argv));
    return 0;
}
