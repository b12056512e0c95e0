// Shared parts of the markup loader tests: a window component that records
// every connection call in order, the connectors it hands out, the types of a
// program's own as its metadata provider answers them, a private runtime
// folder for the windows, and the fixture folder as "ms-appx:///".
#pragma once

#include "xaml/enumeration_text.h"
#include "xaml/markup_connector.h"
#include "xaml/metadata.h"
#include "xaml/window.h"

#include "support/desktop_folders.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace markup_test {

using Log = std::shared_ptr<std::vector<std::string>>;

// A connector returned by the window for a binding scope: logs
// "S<scope>.Connect <id>".
class RecordingConnector final
    : public rt::implements<RecordingConnector, xaml::IComponentConnector> {
  public:
    RecordingConnector(Log log, int scope) : log_(std::move(log)), scope_(scope) {}
    void Connect(std::int32_t id, const rt::com_ptr<rt::IInspectable>& target) override;
    rt::com_ptr<xaml::IComponentConnector>
    GetBindingConnector(std::int32_t id, const rt::com_ptr<rt::IInspectable>& target) override;
    std::vector<rt::com_ptr<rt::IInspectable>> targets;

  private:
    Log log_;
    int scope_;
};

// The component: a window that logs "Connect <id>" and "GetBindingConnector
// <id>", keeps every connected element by id, and answers a new
// RecordingConnector for the ids in `scopeIds`.
class RecordingWindow final
    : public rt::composes<RecordingWindow, xaml::Window, xaml::IComponentConnector> {
  public:
    explicit RecordingWindow(std::set<int> scopeIds = {});
    void Connect(std::int32_t id, const rt::com_ptr<rt::IInspectable>& target) override;
    rt::com_ptr<xaml::IComponentConnector>
    GetBindingConnector(std::int32_t id, const rt::com_ptr<rt::IInspectable>& target) override;

    Log log = std::make_shared<std::vector<std::string>>();
    std::vector<std::pair<int, rt::com_ptr<rt::IInspectable>>> connected;
    std::vector<rt::com_ptr<RecordingConnector>> scopes;
    std::set<int> scopeIds;

    // The element connected under `id` (the last one), or null.
    rt::com_ptr<rt::IInspectable> Element(int id) const;

    // Drops the connected elements and the connectors handed out. They hold the window itself
    // (the markup's root connects it), so a window keeps itself alive until they are dropped.
    void DropRecords();
};

// A type of a program's own, as the program's metadata provider answers it:
// by default not constructible, made from nothing, without base, members or
// children. D answers FullName and overrides what its type does.
template <typename D> class ProgramType : public rt::implements<D, xaml::IXamlType> {
  public:
    using Object = rt::com_ptr<rt::IInspectable>;

    rt::com_ptr<xaml::IXamlType> BaseType() override { return nullptr; }
    rt::com_ptr<xaml::IXamlMember> ContentProperty() override { return nullptr; }
    bool IsArray() override { return false; }
    bool IsCollection() override { return false; }
    bool IsConstructible() override { return false; }
    bool IsDictionary() override { return false; }
    bool IsMarkupExtension() override { return false; }
    bool IsBindable() override { return false; }
    rt::com_ptr<xaml::IXamlType> ItemType() override { return nullptr; }
    rt::com_ptr<xaml::IXamlType> KeyType() override { return nullptr; }
    rt::com_ptr<xaml::IXamlType> BoxedType() override { return nullptr; }
    xaml::TypeName UnderlyingType() override { return {this->FullName(), xaml::TypeKind::Custom}; }
    Object ActivateInstance() override { NotImplemented(); }
    Object CreateFromString(const rt::hstring&) override { NotImplemented(); }
    rt::com_ptr<xaml::IXamlMember> GetMember(const rt::hstring&) override { return nullptr; }
    void AddToVector(const Object&, const Object&) override { NotImplemented(); }
    void AddToMap(const Object&, const Object&, const Object&) override { NotImplemented(); }
    void RunInitializer() override {}

  private:
    [[noreturn]] static void NotImplemented() { rt::throw_hresult(rt::E_NOTIMPL); }
};

// A program's enumeration: made from text with the platform's enumeration
// parser, its values boxed by `box`.
class ProgramEnumerationType final : public ProgramType<ProgramEnumerationType> {
  public:
    using Boxer = std::function<Object(std::int32_t)>;
    ProgramEnumerationType(rt::hstring name, std::vector<xaml::metadata::Enumerator> values,
                           Boxer box)
        : name_(std::move(name)), values_(std::move(values)), box_(std::move(box)) {}

    rt::hstring FullName() override { return name_; }
    Object CreateFromString(const rt::hstring& text) override {
        return box_(xaml::metadata::ParseEnumerationText(text, values_));
    }

  private:
    rt::hstring name_;
    std::vector<xaml::metadata::Enumerator> values_;
    Boxer box_;
};

// Per test: a private desktop for windows, and the fixtures as the
// application folder.
class MarkupTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;
    // A recording window that lives for the test; the fixture drops its records after the
    // test, so the window can go.
    rt::com_ptr<RecordingWindow> NewWindow(std::set<int> scopeIds = {});
    testsupport::PrivateDesktopFolders desktop_{"markup-test"};

  private:
    std::vector<rt::com_ptr<RecordingWindow>> windows_;
};

// The path of a fixture file.
std::string Fixture(const std::string& name);

} // namespace markup_test
