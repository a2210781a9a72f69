/*
 * Works out the program's identity from the path of its executable and keeps the answer for later
 * calls.
 */
#include "App/RunningBundle.h"

#include <QCoreApplication>

const BundleInfo& runningBundleInfo()
{
    // The first call fixes the result, so it must come after the QCoreApplication exists, which
    // applicationFilePath needs.
    static const BundleInfo info = [] {
        const auto bundle = BundleInfo::bundleOf(QCoreApplication::applicationFilePath());
        if (!bundle)
            return BundleInfo { BundleInfo::brimcoveIdentifier(), QStringLiteral(BRIMCOVE_VERSION),
                QStringLiteral(BRIMCOVE_BUILD_NUMBER) };
        return BundleInfo::read(*bundle).value_or(BundleInfo {});
    }();
    return info;
}
