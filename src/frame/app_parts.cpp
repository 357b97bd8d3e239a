/*
 * Each Create* call reads one process-wide registry. It calls the registered factory when one is
 * set, and falls back to a shell placeholder when there is none or the factory returns null.
 * Documents then also pass through every registered hook, in the order the hooks were added.
 */
#include "app_parts.h"

#include "placeholder_views.h"

namespace velloc {

AppParts::Registry& AppParts::Get() {
    // This function-local static is built on the first call, so every setter and creator shares
    // the same registry whatever order they run in.
    static Registry registry;
    return registry;
}

DocumentInterface* AppParts::CreateDocument(QObject* parent) {
    DocumentInterface* document = Get().document ? Get().document(parent) : nullptr;
    // A placeholder document still reaches the hooks below, so a hook may be called with it.
    if (!document) document = new PlaceholderDocument(parent);
    for (const auto& hook : Get().documentHooks)
        hook(document);
    return document;
}

QWidget* AppParts::CreateImageView(QWidget* parent) {
    if (Get().imageView)
        if (QWidget* view = Get().imageView(parent)) return view;
    return new PlaceholderView(QStringLiteral("CVellocView"), QString(), parent);
}

QWidget* AppParts::CreateVideoView(QWidget* parent) {
    if (Get().videoView)
        if (QWidget* view = Get().videoView(parent)) return view;
    return new PlaceholderVideoView(parent);
}

QWidget* AppParts::CreateThumbnailView(QWidget* parent) {
    if (Get().thumbnailView)
        if (QWidget* view = Get().thumbnailView(parent)) return view;
    return new PlaceholderView(QStringLiteral("CThumbView"), QString(), parent);
}

QWidget* AppParts::CreateResultView(QWidget* parent) {
    if (Get().resultView)
        if (QWidget* view = Get().resultView(parent)) return view;
    return new PlaceholderResultView(parent);
}

std::string AppParts::EngineVersion() {
    // Without a registered source the version is an empty string.
    return Get().engineVersion ? Get().engineVersion() : std::string();
}

}  // namespace velloc
