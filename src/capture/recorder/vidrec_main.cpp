// The video recorder program, installed once per interface language (bin/enVidrec, bin/chVidrec ...):
// records the camera into the photographs folder of the configuration.
#include <QApplication>

#include "capture_settings.h"
#include "code_page.h"
#include "config_file.h"
#include "file_utils.h"
#include "program_files.h"
#include "recorder_window.h"
#include "virtual_scene.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    using namespace velloc;
    // The recorder lives in bin/ of the program folder.
    std::u16string programFolder = ProgramFolder();
    if (programFolder.size() > 4 && programFolder.compare(programFolder.size() - 4, 4, u"bin/") == 0)
        programFolder.resize(programFolder.size() - 4);
    ConfigFile config;
    config.Load(ResolveConfigPath(programFolder));
    const CaptureSettings settings = CaptureSettings::Read(config);
    const std::u16string folder = ResolvePhotoFolder(settings.savePath, DocumentsFolder());

    CCaptureGraph::Options options;
    options.choice = CameraChoice::FromEnvironment();
    options.profile = CameraProfile::ReadIni(CameraProfile::DefaultPath());
    options.programFolder = ToUtf8(programFolder);
    options.virtualPage = VirtualScene::PinnedPageFromEnvironment();
    options.maxModePixels = 1920LL * 1080;  // what can be encoded as it comes
    RecorderWindow window(options, QString::fromStdU16String(folder),
                          RecorderTexts::ForProgram(QString::fromLocal8Bit(argv[0])));
    window.StartPreview();
    window.resize(800, 560);
    window.show();
    return app.exec();
}
