// The velloc program: the desktop application, or with "--button CODE" a client that hands a button code
// to the running instance and exits.
#include <QCoreApplication>
#include <cstdio>
#include <cstring>
#include <string>

#include "app_parts.h"
#include "main_frame.h"
#include "single_instance.h"
#include "thread_events.h"
#include "velloc_app.h"

namespace {

// "--button CODE": 0 when the running instance took the code, 1 when none runs, 2 for a bad code.
int SendButton(const char* text) {
    char* end = nullptr;
    const unsigned long code = std::strtoul(text, &end, 0);
    if (!end || *end != '\0' || code > 0xFFFFFFFFul) {
        std::fprintf(stderr, "velloc: not a button code: %s\n", text);
        return 2;
    }
    if (!velloc::SingleInstance::Send(velloc::ThreadEvent::kButton, static_cast<quint32>(code), 0)) {
        std::fprintf(stderr, "velloc: no running instance takes button codes\n");
        return 1;
    }
    return 0;
}

void RegisterParts() {
    velloc::RegisterDocumentParts();
    velloc::RegisterCaptureParts();
    velloc::RegisterRecognitionParts();
}

}  // namespace

int main(int argc, char** argv) {
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--button") == 0) {
            QCoreApplication client(argc, argv);
            return SendButton(argv[i + 1]);
        }
    }
    velloc::CVellocApp app(argc, argv);
    RegisterParts();
    app.SetHostFactory(&velloc::CreateMainWindowHost);
    return app.Run();
}
