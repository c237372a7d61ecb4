// The XML archive: objects and their nesting, reading a sequence, raw blocks, the files of the
// three kinds of archive, and reloading.
#include <gtest/gtest.h>
#include <cstring>
#include <functional>
#include <new>
#include <string>

#include "ArchiveTestTypes.h"
#include "harness/include/HarnessControl.h"
#include "reflection/XmlArchive.h"

using namespace reflection_test;

namespace {

class ArchiveTest : public ::testing::Test {
protected:
    // The switch and the files are shared by the whole process, so they are reset here, where a
    // failed ASSERT in the test body cannot skip them.
    void TearDown() override
    {
        set_vfs_on(false);
        harness::VfsClear();
    }

    TypeScope m_node{Node::Type()};
    TypeScope m_record{Record::Type()};
};

// The size goes along with the pointer, so the contents are taken by length and not up to a
// terminating zero.
void AddVfsFile(const wchar_t* path, const std::string& text)
{
    harness::VfsAddFile(path, text.data(), static_cast<unsigned>(text.size()));
}

} // namespace

// WriteObject calls the object's Serialize, and Node's calls WriteObject again for its children,
// so the elements nest as the nodes do. Node writes its id first, which is why id stands before
// the nested objects.
TEST_F(ArchiveTest, ObjectsAreObjElementsWithTheirValuesAndNestedObjects)
{
    Node hero(1);
    hero.Add(2);
    // Add returns the new child, so 4 goes under 3 and not under hero.
    hero.Add(3)->Add(4);
    TiXmlElement root("root");
    XmlArchive archive(&root, true);
    archive.WriteObject(&hero, "hero");
    EXPECT_EQ("<root><Obj Name=\"hero\" TypeName=\"Node\"><id Type=\"int\">1</id>"
              "<Obj Name=\"child\" TypeName=\"Node\"><id Type=\"int\">2</id></Obj>"
              "<Obj Name=\"child\" TypeName=\"Node\"><id Type=\"int\">3</id>"
              "<Obj Name=\"child\" TypeName=\"Node\"><id Type=\"int\">4</id></Obj></Obj>"
              "</Obj></root>",
              Printed(&root));
    // Each nested write has to put the current node back, or the next sibling would land inside
    // the one before it. The count covers the whole tree: 1, 2, 3 and 4.
    EXPECT_EQ(&root, archive.m_pCurrent);
    EXPECT_EQ(4, archive.m_nObjectCount);
}

TEST_F(ArchiveTest, WriteObjectIgnoresANullObjectOrName)
{
    Node node(1);
    TiXmlElement root("root");
    XmlArchive archive(&root, true);
    archive.WriteObject(nullptr, "x");
    archive.WriteObject(&node, nullptr);
    EXPECT_EQ(nullptr, root.FirstChild());
    EXPECT_EQ(0, archive.m_nObjectCount);
}

TEST_F(ArchiveTest, TypeNameIsEmptyWithoutAnObjectOrATypeRecord)
{
    TiXmlElement element("Obj");
    // The archive's current node is the element itself, so the attribute lands directly on it.
    XmlArchive archive(&element, true);
    archive.WriteTypeName(nullptr);
    EXPECT_EQ("<Obj TypeName=\"\" />", Printed(&element));

    BaseObject untyped;
    TiXmlElement root("root");
    XmlArchive saving(&root, true);
    saving.WriteObject(&untyped, "u");
    EXPECT_EQ("<root><Obj Name=\"u\" TypeName=\"\" /></root>", Printed(&root));

    TiXmlDocument document;
    // Here the current node is the document, which is no element and cannot carry an attribute, so
    // nothing is written.
    XmlArchive onDocument(&document, true);
    onDocument.WriteTypeName(&untyped);
    EXPECT_EQ(nullptr, document.FirstChild());
}

// The result of ReadObject tells whether another object follows, not whether one was read: the
// third call delivers an object and still returns false. A loop therefore has to look at the
// object before it acts on the result, as ReadAll does. Passing true starts at the children of the
// current node, false goes on from where the last call stopped.
TEST_F(ArchiveTest, ASequenceOfObjectsIsReadInDocumentOrderAndTheNodeRestored)
{
    TiXmlDocument document;
    // The id elements carry no Type and are read all the same, unlike a raw block, which is
    // refused without one.
    document.Parse("<root><Obj TypeName=\"Node\"><id>1</id></Obj><other/>"
                   "<Obj TypeName=\"Node\"><id>2</id></Obj><Obj TypeName=\"Node\"><id>3</id></Obj>"
                   "</root>");
    XmlArchive archive(document.RootElement(), false);
    std::vector<int> ids;
    BaseObject* object = nullptr;
    EXPECT_TRUE(archive.ReadObject(&object, true));
    ids.push_back(static_cast<Node*>(object)->Id());
    delete object;
    EXPECT_TRUE(archive.ReadObject(&object, false));
    ids.push_back(static_cast<Node*>(object)->Id());
    delete object;
    EXPECT_FALSE(archive.ReadObject(&object, false));
    ids.push_back(static_cast<Node*>(object)->Id());
    delete object;
    EXPECT_EQ((std::vector<int>{1, 2, 3}), ids);
    EXPECT_EQ(document.RootElement(), archive.m_pCurrent);
}

// Objects are found by the element name Obj, so an element called Node does not count, although
// Node is a registered type. With nothing to read, the caller's pointer is left as it was.
TEST_F(ArchiveTest, ReadObjectWithoutObjChildrenChangesNothing)
{
    TiXmlDocument document;
    document.Parse("<root><Node/></root>");
    XmlArchive archive(document.RootElement(), false);
    // A stack object whose address serves as a marker; it must not be deleted through the pointer.
    Node sentinel;
    BaseObject* object = &sentinel;
    EXPECT_FALSE(archive.ReadObject(&object, true));
    EXPECT_EQ(&sentinel, object);
    EXPECT_EQ(document.RootElement(), archive.m_pCurrent);

    XmlArchive detached(static_cast<TiXmlNode*>(nullptr), false);
    EXPECT_FALSE(detached.ReadObject(&object, true));
}

TEST_F(ArchiveTest, ObjectsOfUnknownTypesAreSkippedAndTheRestRead)
{
    TiXmlDocument document;
    // Of the six Obj elements, two name a registered type. The name "node" fails because the
    // lookup respects case, and an empty or absent TypeName matches nothing. None of these may end
    // the sequence early, as the last good object comes after them.
    document.Parse("<root><Obj TypeName=\"Ghost\"><id>9</id></Obj>"
                   "<Obj TypeName=\"Node\"><id>1</id></Obj><Obj TypeName=\"\"/><Obj/>"
                   "<Obj TypeName=\"node\"/><Obj TypeName=\"Node\"><id>2</id></Obj></root>");
    XmlArchive archive(document.RootElement(), false);
    auto objects = ReadAll(archive);
    ASSERT_EQ(2u, objects.size());
    EXPECT_EQ(1, static_cast<Node*>(objects[0].get())->Id());
    EXPECT_EQ(2, static_cast<Node*>(objects[1].get())->Id());
    EXPECT_EQ(document.RootElement(), archive.m_pCurrent);
}

TEST_F(ArchiveTest, ATypeWithoutACreatorGivesANullObject)
{
    TypeInfo abstract("class Abstract", nullptr, nullptr, 0, 0);
    // Declared after the record, so it is destroyed first and takes the record out of the registry
    // while the record still exists.
    TypeScope scope(abstract);
    TiXmlDocument document;
    document.Parse("<root><Obj TypeName=\"Abstract\"/></root>");
    XmlArchive archive(document.RootElement(), false);
    Node sentinel;
    BaseObject* object = &sentinel;
    EXPECT_FALSE(archive.ReadObject(&object, true));
    // The pointer is set to null here, whereas without any Obj element it stays untouched. A
    // caller that sets it to null before the call, as ReadAll does, can treat the two alike.
    EXPECT_EQ(nullptr, object);
}

TEST_F(ArchiveTest, ATreeOfObjectsSurvivesAFile)
{
    ScratchFile file("reflection_tree.xml");
    Node root(1);
    root.Add(2)->Add(3);
    root.Add(4);
    Node* deep = root.Add(5);
    // Hangs a chain 100, 101 up to 199 below node 5. Together with the root and node 5 that makes
    // 102 objects inside one another, a depth the nesting limit has to allow.
    for (int i = 0; i < 100; ++i)
        deep = deep->Add(100 + i);
    {
        XmlArchive archive(file.Name(), true, "UTF-8");
        archive.WriteObject(&root, "root");
    }
    XmlArchive archive(file.Name(), false, "UTF-8");
    auto objects = ReadAll(archive);
    ASSERT_EQ(1u, objects.size());
    EXPECT_EQ(Shape(root), Shape(*static_cast<Node*>(objects[0].get())));
}

// A byte takes three characters, a space and two digits, so three bytes give the nine characters "
// 01 80 FF". 0x80 and 0xFF have the top bit set and would print as longer numbers if they were
// widened as signed values.
TEST_F(ArchiveTest, StructBytesAreSpacedUpperCaseHexAndReadBack)
{
    const unsigned char bytes[3] = {0x01, 0x80, 0xFF};
    TiXmlElement root("root");
    XmlArchive saving(&root, true);
    saving.WriteStruct(bytes, 3, "b");
    EXPECT_EQ("<root><b Type=\"struct\"> 01 80 FF</b></root>", Printed(&root));

    XmlArchive loading(&root, false);
    // The fourth byte is a guard: the count is 3, so the read must leave 0x5A in place.
    unsigned char out[4] = {0, 0, 0, 0x5A};
    loading.ReadStruct(out, 3, "b");
    EXPECT_EQ(0x01, out[0]);
    EXPECT_EQ(0x80, out[1]);
    EXPECT_EQ(0xFF, out[2]);
    EXPECT_EQ(0x5A, out[3]);
}

TEST_F(ArchiveTest, StructBlocksOfAnySizeSurviveAFile)
{
    ScratchFile file("reflection_struct.xml");
    unsigned char bytes[300];
    // As 7 and 256 share no factor, the first 256 entries are all different and each byte value
    // occurs. The sum wraps in the cast: i = 36 gives 255, i = 37 gives 262, stored as 6.
    for (int i = 0; i < 300; ++i)
        bytes[i] = static_cast<unsigned char>(i * 7 + 3);
    {
        XmlArchive archive(file.Name(), true, "UTF-8");
        archive.WriteStruct(bytes, 3, "small");
        archive.WriteStruct(bytes, sizeof bytes, "large");
    }
    XmlArchive archive(file.Name(), false, "UTF-8");
    unsigned char small[3] = {};
    unsigned char large[300] = {};
    archive.ReadStruct(small, 3, "small");
    archive.ReadStruct(large, sizeof large, "large");
    EXPECT_EQ(0, std::memcmp(bytes, small, 3));
    EXPECT_EQ(0, std::memcmp(bytes, large, sizeof large));
}

TEST_F(ArchiveTest, ReadStructRefusesWhatDoesNotHoldTheBytes)
{
    struct Case {
        const char* xml;
        unsigned count;
    } cases[] = {
        {"<root><b Type=\"struct\"> 01</b></root>", 2},           // one byte for two
        {"<root><b Type=\"struct\">01 0</b></root>", 2},          // a digit short
        {"<root><b Type=\"string\"> 01 02</b></root>", 2},        // not a raw block
        {"<root><b> 01 02</b></root>", 2},                        // no Type
        {"<root><b Type=\"struct\"/></root>", 2},                 // no text
        {"<root><b Type=\"struct\"> 01 zz</b></root>", 2},        // not hex
        {"<root><c Type=\"struct\"> 01 02</c></root>", 2},        // another name
        {"<root><b Type=\"struct\"> 01 02</b></root>", 0x7FFFFFFF},  // far too many
    };
    for (auto& c : cases) {
        TiXmlDocument document;
        document.Parse(c.xml);
        XmlArchive archive(document.RootElement(), false);
        // The output has to stay whole even where the text begins with a good byte, as in " 01
        // zz". In the last case the count is far larger than this buffer, so the refusal has to
        // come before anything is stored.
        unsigned char out[2] = {0x5A, 0x5A};
        archive.ReadStruct(out, c.count, "b");
        EXPECT_EQ(0x5A, out[0]) << c.xml;
        EXPECT_EQ(0x5A, out[1]) << c.xml;
    }
}

TEST_F(ArchiveTest, WriteStructNeedsANameAndACurrentNode)
{
    const unsigned char bytes[1] = {1};
    TiXmlElement root("root");
    XmlArchive archive(&root, true);
    archive.WriteStruct(bytes, 1, nullptr);
    EXPECT_EQ(nullptr, root.FirstChild());
    XmlArchive detached(static_cast<TiXmlNode*>(nullptr), true);
    detached.WriteStruct(bytes, 1, "b");
    unsigned char out = 7;
    detached.ReadStruct(&out, 1, "b");
    EXPECT_EQ(7, out);
}

TEST_F(ArchiveTest, WriteStructRefusesACountNoTextCouldHold)
{
    // The count is refused before a single source byte is read.
    const unsigned char bytes[2] = {1, 2};
    TiXmlElement root("root");
    XmlArchive archive(&root, true);
    // At three characters a byte this count needs 6442450941 characters, more than the 4294967295
    // a 32-bit unsigned number can hold. The refusal must not leave an empty element behind
    // either.
    archive.WriteStruct(bytes, 0x7FFFFFFF, "b");
    archive.WriteStruct(bytes, 0xFFFFFFFF, "c");
    EXPECT_EQ(nullptr, root.FirstChild());
}

TEST_F(ArchiveTest, ASavingArchiveThatWritesNothingLeavesTheDeclaration)
{
    // The archive in the block below lives just long enough to be built and destroyed, and its
    // destructor writes the file.
    ScratchFile file("reflection_empty.xml");
    { XmlArchive archive(file.Name(), true, "UTF-8"); }
    // Written as bytes: TinyXML's line feeds stay line feeds.
    EXPECT_EQ("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?>\n",
              file.Read());
}

TEST_F(ArchiveTest, EveryArchiveIsOfTheXmlKindAndEitherSavingOrLoading)
{
    ScratchFile file("reflection_kinds.xml");
    TiXmlElement node("n");
    XmlArchive byNameSaving(file.Name(), true, "UTF-8");
    XmlArchive byNameLoading(file.Name(), false, "UTF-8");
    XmlArchive overNode(&node, false);
    XmlArchive byFlag(true);
    for (XmlArchive* archive : {&byNameSaving, &byNameLoading, &overNode, &byFlag}) {
        EXPECT_EQ(kXmlArchiveKind, archive->m_nKind);
        EXPECT_NE(archive->IsSaving(), archive->IsLoading());
        EXPECT_EQ(0, archive->GetAuxValue());
        EXPECT_EQ(0, archive->m_nObjectCount);
    }
    EXPECT_TRUE(byNameSaving.IsSaving());
    EXPECT_TRUE(byNameLoading.IsLoading());
    EXPECT_STREQ(file.Name(), byNameLoading.GetFileName());
    EXPECT_STREQ("", overNode.GetFileName());
    // An archive over a node works in the caller's tree and has no document of its own, hence no
    // file name either.
    EXPECT_EQ(nullptr, overNode.m_pDocument);
    EXPECT_STREQ("XMLSerialize.xml", byFlag.GetFileName());
}

// Builds the archive with each constructor in memory filled with 0xCD, so a constructor that
// forgot the member would show that pattern. In an ordinary local variable the member might be
// zero by chance.
TEST_F(ArchiveTest, TheAuxValueStartsAtZeroWhateverTheMemoryHeld)
{
    ScratchFile file("reflection_aux.xml");
    TiXmlElement node("n");
    const std::function<XmlArchive*(void*)> constructors[] = {
        [&](void* at) { return new (at) XmlArchive(file.Name(), true, "UTF-8"); },
        [&](void* at) { return new (at) XmlArchive(file.Name(), false, "UTF-8"); },
        [&](void* at) { return new (at) XmlArchive(&node, true); },
        [&](void* at) { return new (at) XmlArchive(false); },
    };
    for (auto& construct : constructors) {
        alignas(XmlArchive) unsigned char storage[sizeof(XmlArchive)];
        std::memset(storage, 0xCD, sizeof storage);
        XmlArchive* archive = construct(storage);
        EXPECT_EQ(0, archive->GetAuxValue());
        // Placement new leaves destruction to the caller; it has to happen before the storage goes
        // out of scope at the end of the pass.
        archive->~XmlArchive();
    }
}

TEST_F(ArchiveTest, TheDefaultFileHasNoDeclarationAndLoadsAtItsFirstElement)
{
    // Has to be the fixed name that the constructor taking just a flag uses for its file.
    ScratchFile file("XMLSerialize.xml");
    Node first(1);
    Node second(2);
    {
        XmlArchive archive(true);
        archive.WriteObject(&first, "a");
        archive.WriteObject(&second, "b");
    }
    // Position 0 means that neither a declaration nor a root element comes before the first
    // object.
    EXPECT_EQ(0u, file.Read().find("<Obj Name=\"a\""));

    XmlArchive archive(false);
    ASSERT_NE(nullptr, archive.m_pCurrent);
    ASSERT_NE(nullptr, archive.m_pCurrent->ToElement());
    EXPECT_STREQ("a", archive.m_pCurrent->ToElement()->Attribute("Name"));
    // Starting at the first object, the archive reads the objects from there on.
    BaseObject* object = nullptr;
    // The current node is already the object "a", so the call passes false to read that node
    // itself. Passing true would search the children of "a", which hold an id and no object. The
    // result is true because "b" follows.
    EXPECT_TRUE(archive.ReadObject(&object, false));
    EXPECT_EQ(1, static_cast<Node*>(object)->Id());
    delete object;
}

TEST_F(ArchiveTest, LoadReplacesTheTreeAndStartsAgainInTheNewOne)
{
    ScratchFile file("XMLSerialize.xml");
    file.Write("<Obj Name=\"old\" TypeName=\"Node\"><id>1</id></Obj>");
    XmlArchive archive(false);
    ASSERT_NE(nullptr, archive.m_pCurrent);

    file.Write("<Obj Name=\"new\" TypeName=\"Node\"><id>2</id></Obj>");
    archive.Load();
    ASSERT_NE(nullptr, archive.m_pCurrent);
    // An archive made from the flag alone starts at the first element, while one made with a file
    // name starts at the document, as the second half checks. Load has to set the current node
    // anew in either case, since the old one belonged to the replaced tree.
    EXPECT_EQ(archive.m_pDocument->FirstChildElement(), archive.m_pCurrent);
    EXPECT_STREQ("new", archive.m_pCurrent->ToElement()->Attribute("Name"));

    ScratchFile other("reflection_reload.xml");
    other.Write("<root/>");
    XmlArchive byName(other.Name(), false, "UTF-8");
    ASSERT_NE(nullptr, byName.m_pDocument->FirstChild());
    other.Write("<a/><b/>");
    byName.Load();
    EXPECT_EQ(byName.m_pDocument, byName.m_pCurrent);
    EXPECT_STREQ("a", byName.m_pDocument->FirstChildElement()->Value());
}

TEST_F(ArchiveTest, AReloadThroughTheFileSystemDropsTheOldTreeWhenTheFileIsGone)
{
    set_vfs_on(true);
    AddVfsFile(L"saved.xml", "<Obj TypeName=\"Node\"><id>3</id></Obj>");
    XmlArchive archive("saved.xml", false, "UTF-8");
    ASSERT_NE(nullptr, archive.m_pDocument->FirstChild());
    auto objects = ReadAll(archive);
    ASSERT_EQ(1u, objects.size());
    EXPECT_EQ(3, static_cast<Node*>(objects[0].get())->Id());

    // The file disappears while the archive still holds its tree. A failed reload must not leave
    // the old objects readable, nor the current node pointing into the old tree.
    harness::VfsClear();
    archive.Load();
    EXPECT_EQ(nullptr, archive.m_pDocument->FirstChild());
    EXPECT_EQ(archive.m_pDocument, archive.m_pCurrent);
    EXPECT_TRUE(ReadAll(archive).empty());
}

TEST_F(ArchiveTest, SaveWritesTheDocumentAndAnArchiveOverANodeWritesNoFile)
{
    ScratchFile file("reflection_save.xml");
    XmlArchive archive(file.Name(), true, "UTF-8");
    Node node(6);
    archive.WriteObject(&node, "n");
    archive.Save();
    // The archive is still alive here, so the text can only come from Save and not from the
    // destructor.
    EXPECT_NE(std::string::npos, file.Read().find("<id Type=\"int\">6</id>"));

    TiXmlElement root("root");
    { XmlArchive overNode(&root, true); overNode.Save(); overNode.Load(); }
    EXPECT_EQ(nullptr, root.FirstChild());
}
