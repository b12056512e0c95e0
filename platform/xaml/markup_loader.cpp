/*
 * Connects markup loading to the component loader hook and sends all three entry points (an
 * ms-appx location, a file path, raw text) through one Populate step, which builds a parsed
 * MarkupDocument onto a component that already exists. Populate runs an ObjectBuilder in Component
 * mode and passes any MarkupError to the same document's Raise.
 */
#include "xaml/markup_loader.h"

#include "xaml/markup_builder.h"
#include "xaml/markup_uri.h"
#include "xaml/metadata_lookup.h"

namespace xaml {
namespace {

void Populate(const rt::com_ptr<rt::IInspectable>& component,
              std::shared_ptr<const markup::MarkupDocument> document) {
    // The caller's argument has already loaded or parsed the document, so a null component is
    // rejected only after that work is done.
    if (!component)
        rt::throw_hresult(rt::E_INVALIDARG);
    try {
        // try_as gives null instead of throwing when the component has no IComponentConnector.
        markup::ObjectBuilder builder(document, markup::ObjectBuilder::Mode::Component,
                                      component.try_as<IComponentConnector>());
        builder.PopulateRoot(component);
    } catch (const markup::MarkupError& error) {
        document->Raise(error);
    }
}

} // namespace

void InstallMarkupLoader() {
    metadata::RegisterModelTypes();
    RegisterControlsMetadataProvider();
    // The resource location argument is ignored, so every location goes through the ms-appx
    // resolution in LoadMarkup.
    SetComponentLoader([](const rt::com_ptr<rt::IInspectable>& component,
                          const rt::com_ptr<Uri>& uri,
                          ComponentResourceLocation) { LoadMarkup(component, uri); });
}

void LoadMarkup(const rt::com_ptr<rt::IInspectable>& component, const rt::com_ptr<Uri>& uri) {
    if (!uri)
        rt::throw_hresult(rt::E_INVALIDARG);
    // ResolveAppxUri throws E_INVALIDARG for another scheme or an escaping path before any file is
    // opened.
    LoadMarkupFile(component, ResolveAppxUri(uri->RawUri()));
}

void LoadMarkupFile(const rt::com_ptr<rt::IInspectable>& component,
                    const std::filesystem::path& file) {
    // The path's text, widened, becomes the document's name for error messages.
    Populate(component, markup::MarkupDocument::Load(file, markup::Wide(file.string())));
}

void LoadMarkupText(const rt::com_ptr<rt::IInspectable>& component, std::string text,
                    std::u16string name) {
    Populate(component, markup::MarkupDocument::Parse(std::move(text), std::move(name)));
}

} // namespace xaml
