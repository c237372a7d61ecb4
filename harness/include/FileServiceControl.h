#pragma once
// Test and demo controls of the stand-in file service, game module 43. The host offers it to
// the game modules; tests and the demo hand it to the module with SetGameModule(43, ...).
#include <string>
#include <vector>
#include "../../host/FileModule.h"
#include "../../host/HostApi.h"

namespace harness {

// The one file service of the stand-in host. It resolves a relative path against the folder of
// the host executable (an absolute path stands as it is) and reads from disk, or through the
// virtual file system while that is switched on. A missing file, a folder, mode other than
// eFileOpenRead or an encoding other than "" give null or false.
HOST_FRAMEWORK_API IFileModule* StandInFileModule();

// Clears the counts, the recorded paths and the switches below.
HOST_FRAMEWORK_API void FileServiceReset();
// While on, IFile::ReadAll fails and leaves its string as it was.
HOST_FRAMEWORK_API void FileServiceFailRead(bool fail);
// OpenFile calls since the last reset, whatever they gave.
HOST_FRAMEWORK_API int FileServiceOpenCount();
// Files opened and not closed yet.
HOST_FRAMEWORK_API int FileServiceOpenFiles();
// The paths of the OpenFile calls since the last reset, as they were passed.
HOST_FRAMEWORK_API std::vector<std::wstring> FileServiceOpenedPaths();

} // namespace harness
