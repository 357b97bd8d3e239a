#pragma once

#include <QString>

namespace velloc {

// The recorder's few texts in the interface languages. The program is installed once per language
// (enVidrec, chVidrec, chtVidrec, pgVidrec, jpVidrec) and speaks the language of its name.
struct RecorderTexts {
    QString title, start, stop, format, file, elapsed, noCamera, notCompleted, lost;

    // The texts for a program name ("enVidrec", "/x/bin/chtVidrec" ...); English for any other name.
    static RecorderTexts ForProgram(const QString& programPath);
};

}  // namespace velloc
