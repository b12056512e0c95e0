// The provider's caches (types weakly: the same object while held, a new one after; members
// for the provider's life), and the control library's provider asked for what the tables leave
// open: return-type stubs and names the tables do not have.
#include "markup_support.h"

#include "markup/type_info_provider.h"
#include "markup/xaml_meta_data_provider.h"
#include "markup/xaml_user_type.h"

#include <map>

namespace markuptest {
namespace {

// Checks the type cache. Repeated lookups give back one object, whether by name or by TypeName, as
// long as some caller holds it. The cache itself holds the object only weakly, so once the last
// caller lets go, the next lookup builds a new object with the same name.
TEST(ProviderCaches, ATypeIsTheSameObjectWhileHeldAndANewOneAfterRelease) {
    auto provider = markup::XamlTypeInfoProvider::Create();
    TypeRef first = provider->GetXamlTypeByName(u"Harrowmere.Resizer");
    TypeRef again = provider->GetXamlTypeByName(u"Harrowmere.Resizer");
    EXPECT_TRUE(rt::same_object(first, again));
    // A lookup by a TypeName of Custom kind reaches the same cache entry as the lookup by name, so
    // both paths share one object.
    EXPECT_TRUE(rt::same_object(
        provider->GetXamlTypeByType({u"Harrowmere.Resizer", xaml::TypeKind::Custom}), first));
    // The base type is held by the type that names it.
    EXPECT_TRUE(rt::same_object(
        first->BaseType(), provider->GetXamlTypeByName(u"Microsoft.UI.Xaml.Controls.Control")));

    // The weak reference watches the object without keeping it alive. Dropping both strong
    // references must then end the object, because the provider's own cache entry is weak as well.
    const rt::weak_ref<xaml::IXamlType> weak(first);
    first = nullptr;
    again = nullptr;
    EXPECT_FALSE(weak.get()) << "the cache does not keep a type alive";
    // After the release the lookup succeeds again with a new object. A dead cache entry is
    // rebuilt, not reported as a miss.
    const TypeRef renewed = provider->GetXamlTypeByName(u"Harrowmere.Resizer");
    ASSERT_TRUE(renewed);
    EXPECT_EQ(renewed->FullName(), u"Harrowmere.Resizer");
}

// Members are cached differently from types: the provider holds them strongly. The weak reference
// stays valid after the test drops its pointer, and later lookups hand back that same cached
// object.
TEST(ProviderCaches, AMemberIsMadeOnceForTheProvidersLife) {
    auto provider = markup::XamlTypeInfoProvider::Create();
    auto member = provider->GetMemberByLongName(u"Harrowmere.Resizer.Value");
    const rt::weak_ref<xaml::IXamlMember> weak(member);
    member = nullptr;
    EXPECT_TRUE(weak.get()) << "kept by the cache";
    EXPECT_TRUE(
        rt::same_object(provider->GetMemberByLongName(u"Harrowmere.Resizer.Value"), weak.get()));
    // GetMember on the type reaches the same cached member as the provider's lookup by long name.
    EXPECT_TRUE(rt::same_object(
        provider->GetXamlTypeByName(u"Harrowmere.Resizer")->GetMember(u"Value"), weak.get()));
    // A member resolves its type when asked.
    EXPECT_EQ(weak.get()->Type()->FullName(), u"Double");
    // Value is a plain member of its own type, so TargetType gives null.
    EXPECT_FALSE(weak.get()->TargetType());
}

// Counts the module's live objects before and after. The metadata provider, its types and its
// cached members must all end once the test's references go, even though the provider holds its
// members and a member reaches back to type information.
TEST(ProviderCaches, AProviderAndEverythingItMadeEndWithTheirLastHolder) {
    const std::uint32_t before = rt::module_object_count();
    {
        auto metadata = rt::make<markup::XamlMetaDataProvider>();
        auto type = metadata->GetXamlType(rt::hstring(u"Harrowmere.Resizer"));
        auto member = type->GetMember(u"Orientation");
        EXPECT_EQ(member->Type()->FullName(), u"Harrowmere.SplitOrientation");
        // The count must rise while the type and member live. Without that, the equality at the
        // end could pass on a count that never moved.
        EXPECT_GT(rt::module_object_count(), before);
        // The provider is dropped first while the type and member are still held. In this order, a
        // cycle between provider and members would stay alive.
        metadata = nullptr;
        // What the caller still holds keeps working: it holds the type information.
        EXPECT_EQ(type->GetMember(u"Value")->Name(), u"Value");
    }
    // Leaving the block releases the type and the member, and the count must return exactly to its
    // starting value.
    EXPECT_EQ(rt::module_object_count(), before)
        << "cached members would otherwise keep their provider, and it them, for good";
}

// Same check for a provider owned through shared_ptr. The two copies are its only owners. A member
// kept past the block must neither keep the provider alive nor stop working.
TEST(ProviderCaches, AProviderEndsWithItsLastOwnerWithoutBeingReleased) {
    const std::uint32_t before = rt::module_object_count();
    std::weak_ptr<markup::XamlTypeInfoProvider> weak;
    rt::com_ptr<xaml::IXamlMember> kept;
    {
        auto provider = markup::XamlTypeInfoProvider::Create();
        // The weak_ptr does not own the provider. It expires only if nothing else, the cached
        // members included, holds a strong shared_ptr to it.
        weak = provider;
        auto copy = provider;
        kept = provider->GetMemberByLongName(u"Harrowmere.Resizer.Value");
        // This second member is cached but dropped at once, so the cache holds an object that the
        // test never keeps.
        ASSERT_TRUE(provider->GetMemberByLongName(u"Harrowmere.Resizer.Orientation"));
        EXPECT_GT(rt::module_object_count(), before);
    }
    EXPECT_TRUE(weak.expired()) << "only the owners' pointers count as owners";
    // A member still held works on: it holds the type information, made anew when asked.
    EXPECT_EQ(kept->Type()->FullName(), u"Double");
    kept = nullptr;
    EXPECT_EQ(rt::module_object_count(), before)
        << "the cached members would otherwise keep their provider, and it them, for good";
}

// --- The control library's provider --------------------------------------------------------

// A type of another provider: its name, whether it is constructible; nothing more.
class ForeignType final : public rt::implements<ForeignType, xaml::IXamlType> {
  public:
    // Holds only a name and a constructible flag. Every other query gives null, false or nothing,
    // and it does not implement the user-type interface, so tests can tell its answers from the
    // local types.
    ForeignType(rt::hstring name, bool constructible)
        : name_(std::move(name)), constructible_(constructible) {}
    TypeRef BaseType() override { return nullptr; }
    rt::com_ptr<xaml::IXamlMember> ContentProperty() override { return nullptr; }
    rt::hstring FullName() override { return name_; }
    bool IsArray() override { return false; }
    bool IsCollection() override { return false; }
    bool IsConstructible() override { return constructible_; }
    bool IsDictionary() override { return false; }
    bool IsMarkupExtension() override { return false; }
    bool IsBindable() override { return false; }
    TypeRef ItemType() override { return nullptr; }
    TypeRef KeyType() override { return nullptr; }
    TypeRef BoxedType() override { return nullptr; }
    // Reports the Metadata kind, the kind the tests pass when they look a library type up by
    // TypeName.
    xaml::TypeName UnderlyingType() override { return {name_, xaml::TypeKind::Metadata}; }
    Object ActivateInstance() override { return nullptr; }
    Object CreateFromString(const rt::hstring&) override { return nullptr; }
    rt::com_ptr<xaml::IXamlMember> GetMember(const rt::hstring&) override { return nullptr; }
    void AddToVector(const Object&, const Object&) override {}
    void AddToMap(const Object&, const Object&, const Object&) override {}
    void RunInitializer() override {}

  private:
    rt::hstring name_;
    bool constructible_;
};

// Stands in for the control library's provider: answers the names it was given, counts what
// it was asked.
struct ForeignAnswers {
    // The key is the exact name. A name missing from this map gets a null answer, and the bool
    // becomes the answered type's IsConstructible.
    std::map<std::u16string, bool> constructible; // name -> constructible
    // Lookups by name and by TypeName are counted separately per name. This lets a test prove how
    // often, and by which path, the local provider asked.
    std::map<std::u16string, int> askedByName;
    std::map<std::u16string, int> askedByType;
};

class ForeignProvider final : public rt::implements<ForeignProvider, xaml::IXamlMetadataProvider> {
  public:
    explicit ForeignProvider(std::shared_ptr<ForeignAnswers> answers)
        : answers_(std::move(answers)) {}
    // The counter goes up before the answer, so a lookup that gets null still counts as asked.
    TypeRef GetXamlType(const xaml::TypeName& type) override {
        ++answers_->askedByType[type.Name.str()];
        return Answer(type.Name);
    }
    TypeRef GetXamlType(const rt::hstring& name) override {
        ++answers_->askedByName[name.str()];
        return Answer(name);
    }
    std::vector<xaml::XmlnsDefinition> GetXmlnsDefinitions() override { return {}; }

  private:
    // Each answer is a new ForeignType object. Any sameness the tests see across lookups must
    // therefore come from the local provider's cache.
    TypeRef Answer(const rt::hstring& name) {
        const auto found = answers_->constructible.find(name.str());
        if (found == answers_->constructible.end())
            return nullptr;
        return rt::make<ForeignType>(name, found->second);
    }
    std::shared_ptr<ForeignAnswers> answers_;
};

// Makes the control library's class name activate a ForeignProvider.
std::shared_ptr<ForeignAnswers> UseForeignProvider() {
    // The controls provider is registered first, then its class name is bound to the factory
    // below. The returned answers are shared with every provider the factory makes, so a test can
    // fill them in and read the counts afterwards.
    xaml::RegisterControlsMetadataProvider();
    auto answers = std::make_shared<ForeignAnswers>();
    rt::RegisterActivatableClass(rt::hstring(xaml::kControlsMetadataProviderClass), [answers] {
        struct Factory final : rt::implements<Factory, rt::IActivationFactory> {
            explicit Factory(std::shared_ptr<ForeignAnswers> a) : answers(std::move(a)) {}
            // Each activation makes a new ForeignProvider over the same shared answers.
            Object ActivateInstance() override {
                return rt::make<ForeignProvider>(answers).as<rt::IInspectable>();
            }
            std::shared_ptr<ForeignAnswers> answers;
        };
        return rt::make<Factory>(answers).as<rt::IActivationFactory>();
    });
    return answers;
}

constexpr std::u16string_view kInfoBadge = u"Microsoft.UI.Xaml.Controls.InfoBadge";

// No foreign provider is set up here, so the library's provider answers. The tables hold InfoBadge
// only as a return-type stub. The lookup still yields a constructible type that is not the local
// user type, activates to an InfoBadge, and is cached under its name.
TEST(ControlsProvider, KnowsTheInfoBadgeThatTheTablesHoldOnlyAsAStub) {
    auto provider = markup::XamlTypeInfoProvider::Create();
    const TypeRef badge = provider->GetXamlTypeByName(kInfoBadge);
    ASSERT_TRUE(badge);
    EXPECT_EQ(badge->FullName(), kInfoBadge);
    EXPECT_TRUE(badge->IsConstructible()) << "the library's own type";
    EXPECT_FALSE(badge.try_as<markup::IXamlUserType>());
    EXPECT_EQ(rt::get_class_name(badge->ActivateInstance().get()), kInfoBadge);
    EXPECT_TRUE(rt::same_object(provider->GetXamlTypeByName(kInfoBadge), badge))
        << "the library's answer is cached under its name";
    EXPECT_TRUE(provider->GetXamlTypeByType({rt::hstring(kInfoBadge), xaml::TypeKind::Metadata})
                    ->IsConstructible());
}

// The foreign answer for InfoBadge is not constructible, so the local stub is kept. The lookup by
// name asks once. The lookup by TypeName asks once more, by type, and still returns the stub.
TEST(ControlsProvider, AStubStaysWhenTheOtherProviderKnowsTheTypeOnlyAsNotConstructible) {
    auto answers = UseForeignProvider();
    answers->constructible[std::u16string(kInfoBadge)] = false;
    auto provider = markup::XamlTypeInfoProvider::Create();
    const TypeRef badge = provider->GetXamlTypeByName(kInfoBadge);
    ASSERT_TRUE(badge);
    auto user = badge.try_as<markup::IXamlUserType>();
    ASSERT_TRUE(user) << "the local stub";
    EXPECT_TRUE(user->IsReturnTypeStub());
    EXPECT_FALSE(badge->IsConstructible());
    EXPECT_EQ(answers->askedByName[std::u16string(kInfoBadge)], 1);

    // By type: asked again, by type, and the stub stays.
    EXPECT_TRUE(provider->GetXamlTypeByType({rt::hstring(kInfoBadge), xaml::TypeKind::Metadata})
                    .try_as<markup::IXamlUserType>());
    EXPECT_EQ(answers->askedByType[std::u16string(kInfoBadge)], 1);
}

// A constructible foreign answer for a name the tables hold as a stub wins: the result is the
// foreign type, not the local user type.
TEST(ControlsProvider, AConstructibleAnswerReplacesAStub) {
    auto answers = UseForeignProvider();
    const std::u16string stub = u"Microsoft.UI.Xaml.Controls.InfoBarTemplateSettings";
    answers->constructible[stub] = true;
    auto provider = markup::XamlTypeInfoProvider::Create();
    const TypeRef settings = provider->GetXamlTypeByName(stub);
    EXPECT_TRUE(settings->IsConstructible());
    EXPECT_FALSE(settings.try_as<markup::IXamlUserType>());
}

// An unknown name is asked again on each lookup, so two lookups count 2. A 90-unit name absent
// from the tables gets the foreign answer even though it is not constructible. Harrowmere.Resizer,
// found in the tables, never reaches the foreign provider by either path.
TEST(ControlsProvider, NamesTheTablesDoNotHaveAreAskedEachTimeAndNeverFromTheTablesFor88Units) {
    auto answers = UseForeignProvider();
    const std::u16string longName(90, u'L');
    answers->constructible[longName] = false;
    auto provider = markup::XamlTypeInfoProvider::Create();
    EXPECT_FALSE(provider->GetXamlTypeByName(u"Harrowmere.Nothing"));
    EXPECT_FALSE(provider->GetXamlTypeByName(u"Harrowmere.Nothing"));
    EXPECT_EQ(answers->askedByName[u"Harrowmere.Nothing"], 2) << "misses are not cached";

    // Not constructible, but the only answer there is.
    const TypeRef foreign = provider->GetXamlTypeByName(longName);
    ASSERT_TRUE(foreign);
    EXPECT_EQ(foreign->FullName().str(), longName);
    EXPECT_FALSE(foreign->IsConstructible());

    // The program's own types are never asked of it.
    provider->GetXamlTypeByName(u"Harrowmere.Resizer");
    provider->GetXamlTypeByType({u"Harrowmere.Resizer", xaml::TypeKind::Custom});
    EXPECT_EQ(answers->askedByName.count(u"Harrowmere.Resizer"), 0u);
    EXPECT_EQ(answers->askedByType.count(u"Harrowmere.Resizer"), 0u);
}

// Registering and then unregistering the class name leaves it without activation. A lookup that
// must ask the library then throws CLASS_E_CLASSNOTAVAILABLE, while table types still resolve.
// Once the foreign provider is registered, the same provider activates again and asks once, so the
// failed activation was not remembered.
TEST(ControlsProvider, AFailedActivationFailsTheLookupAndTheNextLookupTriesAgain) {
    xaml::RegisterControlsMetadataProvider();
    rt::UnregisterActivatableClass(rt::hstring(xaml::kControlsMetadataProviderClass));
    auto provider = markup::XamlTypeInfoProvider::Create();
    EXPECT_EQ(CodeOf([&] { provider->GetXamlTypeByName(u"Harrowmere.Nothing"); }),
              rt::CLASS_E_CLASSNOTAVAILABLE);
    // The tables still answer what they know fully.
    EXPECT_TRUE(provider->GetXamlTypeByName(u"Harrowmere.Resizer"));

    auto answers = UseForeignProvider();
    EXPECT_FALSE(provider->GetXamlTypeByName(u"Harrowmere.Nothing"));
    EXPECT_EQ(answers->askedByName[u"Harrowmere.Nothing"], 1);
}

} // namespace
} // namespace markuptest
