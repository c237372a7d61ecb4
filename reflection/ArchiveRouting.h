#pragma once
// The routing layer between a property's value and an archive: an XML archive (kind 2) writes
// or reads the value with the writer or reader of its type; archives of any other kind get
// nothing.
#include <utility>

#include "reflection/Archive.h"
#include "reflection/XmlArchive.h"

template <class T>
void Archive::Write(const T& value, const char* name)
{
    if (m_nKind == kXmlArchiveKind)
        static_cast<XmlArchive*>(this)->WriteValue(value, name);
}

template <class T>
void Archive::Read(T* value, const char* name)
{
    if (m_nKind == kXmlArchiveKind)
        static_cast<XmlArchive*>(this)->ReadValue(value, name);
}

// archive << std::make_pair(value, "name")
template <class T>
Archive& operator<<(Archive& archive, const std::pair<T, const char*>& value)
{
    archive.Write(value.first, value.second);
    return archive;
}

template <class T>
Archive& ArchiveLoad(Archive& archive, T* value, const char* name)
{
    archive.Read(value, name);
    return archive;
}
