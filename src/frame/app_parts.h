#pragma once

#include <QString>
#include <QWidget>
#include <functional>
#include <string>
#include <vector>

namespace velloc {

class DocumentInterface;

// The pane views of the main frame. A view created by a factory is a QWidget; the frame finds these
// optional interfaces on it with dynamic_cast.
//
// The live camera view: the frame asks it to start its preview when it switches to video mode.
class VideoPaneInterface {
  public:
    virtual ~VideoPaneInterface() = default;
    // Builds and runs the camera graph. False when no preview could start (the frame then shows
    // kMsgPreviewFailed and goes back to image mode).
    virtual bool StartPreview() = 0;
    // True while a photograph is being taken (button codes 64 / 65 then show kMsgPhotoBusy).
    virtual bool BusyWithPhoto() const = 0;
    // Takes a photograph (button codes 64 / 65 in video mode).
    virtual void TakePhoto() = 0;
};

// The thumbnail strip: the frame asks it to lay its items out again after a splitter moved.
class ThumbnailPaneInterface {
  public:
    virtual ~ThumbnailPaneInterface() = default;
    virtual void RefreshLayout() = 0;
};

// The result view: shows a recognised text.
class ResultPaneInterface {
  public:
    virtual ~ResultPaneInterface() = default;
    virtual void SetResultText(const QString& text) = 0;
    // The shown (possibly edited) text.
    virtual QString ShownText() const { return {}; }
    // Puts text in front of the shown text (a drop at the start).
    virtual void InsertAtStart(const QString& text) { SetResultText(text + ShownText()); }
};

// Factories by which the program registers the real document and pane views. Kinds without a factory (or
// whose factory gives null) get the shell's placeholders (same pane, object name and switching). Set before
// the main frame is created; UI thread only.
//
// A library that provides parts defines one of the Register*Parts functions below, which calls these
// setters; the velloc executable (src/main) links every such library and calls its function before
// start-up.
class AppParts {
  public:
    using ViewFactory = std::function<QWidget*(QWidget* parent)>;
    using DocumentFactory = std::function<DocumentInterface*(QObject* parent)>;
    using VersionSource = std::function<std::string()>;

    static void SetDocument(DocumentFactory factory) { Get().document = std::move(factory); }
    static void SetImageView(ViewFactory factory) { Get().imageView = std::move(factory); }
    static void SetVideoView(ViewFactory factory) { Get().videoView = std::move(factory); }
    static void SetThumbnailView(ViewFactory factory) { Get().thumbnailView = std::move(factory); }
    static void SetResultView(ViewFactory factory) { Get().resultView = std::move(factory); }
    // The OCR engine's version string for the About box.
    static void SetEngineVersion(VersionSource source) { Get().engineVersion = std::move(source); }
    // Called with every document CreateDocument makes (a part that adds commands to the document).
    using DocumentHook = std::function<void(DocumentInterface* document)>;
    static void AddDocumentHook(DocumentHook hook) { Get().documentHooks.push_back(std::move(hook)); }

    // Creators used by the shell: the registered factory, else the placeholder.
    static DocumentInterface* CreateDocument(QObject* parent);
    static QWidget* CreateImageView(QWidget* parent);
    static QWidget* CreateVideoView(QWidget* parent);
    static QWidget* CreateThumbnailView(QWidget* parent);
    static QWidget* CreateResultView(QWidget* parent);
    static std::string EngineVersion();

    // Forgets every registration (tests).
    static void Reset() { Get() = Registry{}; }

  private:
    struct Registry {
        DocumentFactory document;
        ViewFactory imageView, videoView, thumbnailView, resultView;
        VersionSource engineVersion;
        std::vector<DocumentHook> documentHooks;
    };
    static Registry& Get();
};

// Defined by the libraries that provide parts (see above).
void RegisterDocumentParts();
void RegisterCaptureParts();
void RegisterRecognitionParts();

}  // namespace velloc
