#pragma once
// Import/export decoration of the two host libraries: the framework library (CGameContext and
// its services) and the common library (virtual file system, registries).

#if defined(HOST_FRAMEWORK_BUILD)
#define HOST_FRAMEWORK_API __declspec(dllexport)
#else
#define HOST_FRAMEWORK_API __declspec(dllimport)
#endif

#if defined(HOST_COMMON_BUILD)
#define HOST_COMMON_API __declspec(dllexport)
#else
#define HOST_COMMON_API __declspec(dllimport)
#endif
