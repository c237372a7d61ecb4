#pragma once
// Reflected test objects with their type records, registered with the host's type registry
// for as long as a test holds a TypeScope.
#include <memory>
#include <string>
#include <vector>

#include "ReflectionTestSupport.h"
#include "host/TypeInfo.h"
#include "reflection/Archive.h"

namespace reflection_test {

// Registers a record while it lives, and takes it out again.
class TypeScope {
public:
    explicit TypeScope(TypeInfo& type) : m_type(type) { GetTypeInfoManager().Register(&type); }
    ~TypeScope()
    {
        GetTypeInfoManager().m_ByName.erase(m_type.m_strName);
        GetTypeInfoManager().m_ById.erase(m_type.m_uTypeId);
    }
    TypeScope(const TypeScope&) = delete;
    TypeScope& operator=(const TypeScope&) = delete;

private:
    TypeInfo& m_type;
};

// Reads every object under the archive's current node, as a host does.
inline std::vector<std::unique_ptr<BaseObject>> ReadAll(Archive& archive)
{
    std::vector<std::unique_ptr<BaseObject>> objects;
    BaseObject* object = nullptr;
    bool more = archive.ReadObject(&object, true);
    if (object)
        objects.emplace_back(object);
    while (more) {
        object = nullptr;
        more = archive.ReadObject(&object, false);
        if (object)
            objects.emplace_back(object);
    }
    return objects;
}

// A tree node: an id and child nodes.
class Node : public BaseObject {
public:
    static TypeInfo& Type()
    {
        static TypeInfo type("class Node", nullptr, &Create, 0, 0);
        type.m_uTypeId = 101;
        return type;
    }
    static BaseObject* Create() { return new Node(); }

    explicit Node(int id = -1) : m_id(MakeProperty(id)) { m_pTypeInfo = &Type(); }

    void Serialize(Archive* archive) override
    {
        m_id->Serialize(archive, "id");
        if (archive->IsSaving()) {
            for (auto& child : m_children)
                archive->WriteObject(child.get(), "child");
        } else {
            for (auto& object : ReadAll(*archive))
                m_children.emplace_back(static_cast<Node*>(object.release()));
        }
    }

    Node* Add(int id)
    {
        m_children.emplace_back(new Node(id));
        return m_children.back().get();
    }
    int Id() const { return m_id->m_Value; }

    PropertyPtr<int> m_id;
    std::vector<std::unique_ptr<Node>> m_children;
};

// The nesting as text: id(child child ...).
inline std::string Shape(const Node& node)
{
    std::string text = std::to_string(node.Id());
    if (node.m_children.empty())
        return text;
    text += "(";
    for (size_t i = 0; i < node.m_children.size(); ++i)
        text += (i ? " " : "") + Shape(*node.m_children[i]);
    return text + ")";
}

// A record with a raw block, a string and a number.
class Record : public BaseObject {
public:
    static TypeInfo& Type()
    {
        static TypeInfo type("class Record", nullptr, &Create, 0, 0);
        type.m_uTypeId = 102;
        return type;
    }
    static BaseObject* Create() { return new Record(); }

    Record() : m_name(MakeProperty(std::string("unset"))), m_level(MakeProperty(-1))
    {
        m_pTypeInfo = &Type();
        for (unsigned char& b : m_bytes)
            b = 0xAA;
    }

    void Serialize(Archive* archive) override
    {
        if (archive->IsSaving())
            archive->WriteStruct(m_bytes, sizeof m_bytes, "bytes");
        else
            archive->ReadStruct(m_bytes, sizeof m_bytes, "bytes");
        m_name->Serialize(archive, "name");
        m_level->Serialize(archive, "level");
    }

    unsigned char m_bytes[4];
    PropertyPtr<std::string> m_name;
    PropertyPtr<int> m_level;
};

} // namespace reflection_test
