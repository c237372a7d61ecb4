/* Minimal native d3dcompiler_47.dll for Wine 8: HLSL -> SM1-3 (and SM4/5) via vkd3d-shader 1.14.
 * Exports: D3DCompile, D3DCompile2, D3DPreprocess, D3DDisassemble, D3DCreateBlob;
 * D3DAssemble is forwarded to Wine's builtin d3dcompiler_43 (see .def). */
#define COBJMACROS
#include <windows.h>
#include <initguid.h>
#include <d3dcommon.h>
#include <d3dcompiler.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include "vkd3d_shader.h"

/* vkd3d-common debug.c needs this (normally defined in libvkd3d) */
const char *const vkd3d_dbg_env_name = "VKD3D_SHADER_DEBUG";

/* ---- ID3DBlob ---- */
struct blob { ID3DBlob iface; LONG ref; SIZE_T size; void *data; };
/* The cast works because iface is the first member of struct blob; it has to stay first. */
static struct blob *impl(ID3DBlob *i) { return (struct blob *)i; }
/* A successful query adds a reference that the caller must release; a failed one sets the output
   to null. */
static HRESULT WINAPI blob_qi(ID3DBlob *i, REFIID riid, void **out)
{
    if (IsEqualGUID(riid, &IID_IUnknown) || IsEqualGUID(riid, &IID_ID3D10Blob))
    { ID3D10Blob_AddRef(i); *out = i; return S_OK; }
    *out = NULL; return E_NOINTERFACE;
}
static ULONG WINAPI blob_addref(ID3DBlob *i) { return InterlockedIncrement(&impl(i)->ref); }
static ULONG WINAPI blob_release(ID3DBlob *i)
{
    /* The decision to free uses the value returned by the decrement. Reading ref again could give
       another thread's result. */
    struct blob *b = impl(i); LONG r = InterlockedDecrement(&b->ref);
    if (!r) { free(b->data); free(b); }
    return r;
}
static void * WINAPI blob_ptr(ID3DBlob *i) { return impl(i)->data; }
static SIZE_T WINAPI blob_size(ID3DBlob *i) { return impl(i)->size; }
static const ID3D10BlobVtbl blob_vtbl = { blob_qi, blob_addref, blob_release, blob_ptr, blob_size };

/* The memory is zeroed, and D3DPreprocess and D3DDisassemble rely on that: they ask for one byte
   more than they copy, and the last byte is their terminator. A size of 0 still allocates one
   byte, so the data pointer is not null, while the reported size stays 0. The new blob belongs to
   the caller with one reference. */
HRESULT WINAPI D3DCreateBlob(SIZE_T size, ID3DBlob **out)
{
    struct blob *b;
    if (!out) return E_INVALIDARG;
    if (!(b = calloc(1, sizeof(*b)))) return E_OUTOFMEMORY;
    if (!(b->data = calloc(1, size ? size : 1))) { free(b); return E_OUTOFMEMORY; }
    b->iface.lpVtbl = (ID3D10BlobVtbl *)&blob_vtbl; b->ref = 1; b->size = size;
    *out = &b->iface; return S_OK;
}
/* Copies the data, so the caller can free its own buffer right afterwards. */
static HRESULT make_blob(const void *data, SIZE_T size, ID3DBlob **out)
{
    HRESULT hr = D3DCreateBlob(size, out);
    if (SUCCEEDED(hr) && size) memcpy(ID3D10Blob_GetBufferPointer(*out), data, size);
    return hr;
}

/* Invalid source and codes not listed here both come out as E_FAIL. */
static HRESULT hr_from_vkd3d(int r)
{
    switch (r) {
    case VKD3D_OK: return S_OK;
    case VKD3D_ERROR_INVALID_SHADER: return E_FAIL;
    case VKD3D_ERROR_OUT_OF_MEMORY: return E_OUTOFMEMORY;
    case VKD3D_ERROR_INVALID_ARGUMENT: return E_INVALIDARG;
    case VKD3D_ERROR_NOT_IMPLEMENTED: return E_NOTIMPL;
    default: return E_FAIL;
    }
}

/* Messages blob: NUL-terminated like native; only created when non-empty. */
static HRESULT put_messages(char *messages, ID3DBlob **out)
{
    /* Takes over the messages string and frees it whether or not a blob is made. The text "abc"
       gives a blob of 4 bytes. The result is a failure only if the blob could not be created. */
    HRESULT hr = S_OK;
    if (messages && *messages && out) hr = make_blob(messages, strlen(messages) + 1, out);
    vkd3d_shader_free_messages(messages);
    return hr;
}

/* ---- #include through ID3DInclude (ID3DXInclude has the same layout) ---- */
struct file_include { ID3DInclude iface; };
/* Opens the name as it stands, so relative includes are looked up from the process's current
   directory and not from the including file. The buffer belongs to the compiler until fi_close
   frees it. */
static HRESULT WINAPI fi_open(ID3DInclude *i, D3D_INCLUDE_TYPE t, const char *name, const void *parent,
        const void **data, UINT *bytes)
{
    FILE *f = fopen(name, "rb"); long n; char *buf;
    (void)i; (void)t; (void)parent;
    if (!f) return E_FAIL;
    fseek(f, 0, SEEK_END); n = ftell(f); fseek(f, 0, SEEK_SET);
    /* ftell gives -1 on failure, which the first test catches; files above 16 MiB are refused. */
    if (n < 0 || n > 16 * 1024 * 1024) { fclose(f); return E_FAIL; }
    if (!(buf = malloc(n ? n : 1)) || fread(buf, 1, n, f) != (size_t)n) { free(buf); fclose(f); return E_FAIL; }
    fclose(f); *data = buf; *bytes = n; return S_OK;
}
static HRESULT WINAPI fi_close(ID3DInclude *i, const void *data) { (void)i; free((void *)data); return S_OK; }
static const ID3DIncludeVtbl fi_vtbl = { fi_open, fi_close };

/* Passes an include request from vkd3d on to the caller's ID3DInclude, which arrives as the
   context. Without such an object an #include fails. The buffer is not copied, so it must stay
   valid until close_include. */
static int open_include(const char *filename, bool local, const char *parent_data, void *context,
        struct vkd3d_shader_code *code)
{
    ID3DInclude *inc = context; const void *data; UINT size;
    if (!inc) return VKD3D_ERROR;
    if (FAILED(inc->lpVtbl->Open(inc, local ? D3D_INCLUDE_LOCAL : D3D_INCLUDE_SYSTEM,
            filename, parent_data, &data, &size)))
        return VKD3D_ERROR;
    code->code = data; code->size = size;
    return VKD3D_OK;
}
static void close_include(const struct vkd3d_shader_code *code, void *context)
{
    ID3DInclude *inc = context;
    /* The buffer goes back to the object that supplied it, since that object decides how it is
       freed. */
    if (inc) inc->lpVtbl->Close(inc, code->code);
}

/* Fills the part shared by compiling and preprocessing. The result points at the caller's macros
   and at fi, so both have to outlive the vkd3d call; the callers keep fi on their own stack for
   that. */
static void fill_preprocess(struct vkd3d_shader_preprocess_info *pp, const D3D_SHADER_MACRO *macros,
        ID3DInclude **include, struct file_include *fi)
{
    memset(pp, 0, sizeof(*pp));
    /* The standard include value is a marker and not a real object, so calling through it would
       crash. It is replaced by the file reader above. */
    if (*include == D3D_COMPILE_STANDARD_FILE_INCLUDE) { fi->iface.lpVtbl = (ID3DIncludeVtbl *)&fi_vtbl; *include = &fi->iface; }
    pp->type = VKD3D_SHADER_STRUCTURE_TYPE_PREPROCESS_INFO;
    pp->macros = (const struct vkd3d_shader_macro *)macros; /* same layout: {Name, Definition} */
    /* The array ends at an entry with a null Name: two macros followed by that entry give a count
       of 2. */
    if (macros) while (macros[pp->macro_count].Name) ++pp->macro_count;
    pp->pfn_open_include = open_include;
    pp->pfn_close_include = close_include;
    pp->include_context = *include;
}

/* Picks the output format from the profile name: "vs_2_0" and "ps_3_0" give Direct3D 9 bytecode,
   "fx_2_0" the effect format, and "vs_4_0" falls through to DXBC. The model is judged by its first
   digit, so "ps_2_b" counts as model 2. */
static enum vkd3d_shader_target_type target_for_profile(const char *p)
{
    if (!p) return VKD3D_SHADER_TARGET_NONE;
    if (!strncmp(p, "fx_", 3)) return VKD3D_SHADER_TARGET_FX;
    if ((p[0] == 'v' || p[0] == 'p') && p[1] == 's' && (p[2] == '_' || p[2] == '.') && p[3] >= '1' && p[3] <= '3')
        return VKD3D_SHADER_TARGET_D3D_BYTECODE;
    if (!strncmp(p, "tx_1_", 5)) return VKD3D_SHADER_TARGET_D3D_BYTECODE;
    return VKD3D_SHADER_TARGET_DXBC_TPF;
}

/* ---- what the tests read of the compilations ---- */
static LONG compile_calls;
/* Rewritten at each compilation, so a reader that wants to keep the text has to copy it before the
   next one. */
static char last_macros[8192];

/* Replaces the text of the previous compilation. A macro A with value 1 and a macro B without a
   definition give the lines "A=1" and "B=". */
static void note_compilation(const D3D_SHADER_MACRO *macros)
{
    size_t used = 0;
    InterlockedIncrement(&compile_calls);
    last_macros[0] = 0;
    for (; macros && macros->Name; ++macros)
    {
        int n = snprintf(last_macros + used, sizeof(last_macros) - used, "%s=%s\n", macros->Name,
                macros->Definition ? macros->Definition : "");
        /* snprintf returns the length it would have needed. If a line does not fit, its cut, still
           terminated, beginning stays in the buffer and the remaining macros are dropped. */
        if (n < 0 || (size_t)n >= sizeof(last_macros) - used) break;
        used += n;
    }
}

/* Compilations since the DLL was loaded. */
LONG WINAPI VelumbraCompileCalls(void) { return compile_calls; }

/* The macros of the last compilation, one "NAME=VALUE" line each. */
const char * WINAPI VelumbraLastCompileMacros(void) { return last_macros; }

HRESULT WINAPI D3DCompile2(const void *data, SIZE_T data_size, const char *filename,
        const D3D_SHADER_MACRO *macros, ID3DInclude *include, const char *entry_point,
        const char *profile, UINT flags, UINT effect_flags, UINT secondary_flags,
        const void *secondary_data, SIZE_T secondary_data_size, ID3DBlob **shader_blob,
        ID3DBlob **messages_blob)
{
    /* At most four entries are used: the API version, debug stripping, one matrix order and the
       semantic mapping. A further option has to fit within the six. */
    struct vkd3d_shader_compile_option options[6], *o = options;
    struct vkd3d_shader_preprocess_info pp;
    struct vkd3d_shader_hlsl_source_info hlsl = {0};
    struct vkd3d_shader_compile_info ci = {0};
    struct vkd3d_shader_code out = {0};
    struct file_include fi;
    char *messages = NULL;
    HRESULT hr;
    int ret;
    (void)effect_flags; (void)secondary_flags;

    /* Comes before the argument check, so a refused call is counted as well. */
    note_compilation(macros);

    /* Both outputs are cleared before the first return, so after a failure the caller does not
       find an old pointer in them. */
    if (shader_blob) *shader_blob = NULL;
    if (messages_blob) *messages_blob = NULL;
    if (!data || !profile) return E_INVALIDARG;

    o->name = VKD3D_SHADER_COMPILE_OPTION_API_VERSION; o->value = VKD3D_SHADER_API_VERSION_1_14; ++o;
    if (!(flags & D3DCOMPILE_DEBUG)) { o->name = VKD3D_SHADER_COMPILE_OPTION_STRIP_DEBUG; o->value = 1; ++o; }
    /* Row-major wins if both flags are set; with neither, vkd3d's default order applies. */
    if (flags & D3DCOMPILE_PACK_MATRIX_ROW_MAJOR)
    { o->name = VKD3D_SHADER_COMPILE_OPTION_PACK_MATRIX_ORDER; o->value = VKD3D_SHADER_COMPILE_OPTION_PACK_MATRIX_ROW_MAJOR; ++o; }
    else if (flags & D3DCOMPILE_PACK_MATRIX_COLUMN_MAJOR)
    { o->name = VKD3D_SHADER_COMPILE_OPTION_PACK_MATRIX_ORDER; o->value = VKD3D_SHADER_COMPILE_OPTION_PACK_MATRIX_COLUMN_MAJOR; ++o; }
    /* Lets sources with Direct3D 9 semantics such as COLOR compile for shader model 4 and later by
       mapping them to the system-value names. */
    if (flags & D3DCOMPILE_ENABLE_BACKWARDS_COMPATIBILITY)
    { o->name = VKD3D_SHADER_COMPILE_OPTION_BACKWARD_COMPATIBILITY; o->value = VKD3D_SHADER_COMPILE_OPTION_BACKCOMPAT_MAP_SEMANTIC_NAMES; ++o; }

    fill_preprocess(&pp, macros, &include, &fi);
    /* vkd3d finds the extra settings through a chain: ci points to pp and pp to hlsl. The link has
       to be set after fill_preprocess, which zeroes pp. */
    pp.next = &hlsl;
    hlsl.type = VKD3D_SHADER_STRUCTURE_TYPE_HLSL_SOURCE_INFO;
    hlsl.profile = profile;
    hlsl.entry_point = entry_point;
    hlsl.secondary_code.code = secondary_data;
    hlsl.secondary_code.size = secondary_data_size;

    ci.type = VKD3D_SHADER_STRUCTURE_TYPE_COMPILE_INFO;
    ci.next = &pp;
    ci.source.code = data;
    ci.source.size = data_size;
    ci.source_type = VKD3D_SHADER_SOURCE_HLSL;
    ci.target_type = target_for_profile(profile);
    ci.options = options;
    ci.option_count = o - options;
    ci.log_level = VKD3D_SHADER_LOG_INFO;
    ci.source_name = filename;

    ret = vkd3d_shader_compile(&ci, &out, &messages);
    /* The messages are handed over before the result is looked at, because a failed compilation
       explains itself there. Past this line hr is a success code, so a call without shader_blob
       that compiles still returns success. */
    if (FAILED(hr = put_messages(messages, messages_blob))) { vkd3d_shader_free_shader_code(&out); return hr; }
    if (ret) return hr_from_vkd3d(ret);
    if (shader_blob) hr = make_blob(out.code, out.size, shader_blob);
    vkd3d_shader_free_shader_code(&out);
    return hr;
}

HRESULT WINAPI D3DCompile(const void *data, SIZE_T data_size, const char *filename,
        const D3D_SHADER_MACRO *defines, ID3DInclude *include, const char *entrypoint,
        const char *target, UINT sflags, UINT eflags, ID3DBlob **shader, ID3DBlob **error_messages)
{
    /* The two zeros and the null pointer stand for no secondary flags and no secondary data. */
    return D3DCompile2(data, data_size, filename, defines, include, entrypoint, target,
            sflags, eflags, 0, NULL, 0, shader, error_messages);
}

/* Expands macros and includes without compiling. It uses the same include handling as D3DCompile2
   but does not touch the compilation count or the recorded macros. */
HRESULT WINAPI D3DPreprocess(const void *data, SIZE_T size, const char *filename,
        const D3D_SHADER_MACRO *defines, ID3DInclude *include, ID3DBlob **shader, ID3DBlob **error_messages)
{
    struct vkd3d_shader_preprocess_info pp;
    struct vkd3d_shader_compile_info ci = {0};
    struct vkd3d_shader_code out = {0};
    struct file_include fi;
    char *messages = NULL;
    HRESULT hr;
    int ret;

    if (shader) *shader = NULL;
    if (error_messages) *error_messages = NULL;
    fill_preprocess(&pp, defines, &include, &fi);
    ci.type = VKD3D_SHADER_STRUCTURE_TYPE_COMPILE_INFO;
    ci.next = &pp;
    ci.source.code = data;
    ci.source.size = size;
    ci.source_type = VKD3D_SHADER_SOURCE_HLSL;
    ci.target_type = VKD3D_SHADER_TARGET_NONE;
    ci.log_level = VKD3D_SHADER_LOG_INFO;
    ci.source_name = filename;
    ret = vkd3d_shader_preprocess(&ci, &out, &messages);
    /* As in D3DCompile2, messages come first, so the caller gets the text even when preprocessing
       fails. */
    if (FAILED(hr = put_messages(messages, error_messages))) { vkd3d_shader_free_shader_code(&out); return hr; }
    if (ret) return hr_from_vkd3d(ret);
    /* NUL-terminated text (d3dx9 callers treat it as a C string) */
    if (shader && SUCCEEDED(hr = D3DCreateBlob(out.size + 1, shader)))
        memcpy(ID3D10Blob_GetBufferPointer(*shader), out.code, out.size);
    /* vkd3d's buffer is released here because the blob holds its own copy. The blob's size is one
       more than the text, counting the terminator. */
    vkd3d_shader_free_shader_code(&out);
    return hr;
}

HRESULT WINAPI D3DDisassemble(const void *data, SIZE_T size, UINT flags, const char *comments, ID3DBlob **disassembly)
{
    struct vkd3d_shader_compile_info ci = {0};
    struct vkd3d_shader_code out = {0};
    char *messages = NULL;
    HRESULT hr;
    int ret;
    (void)flags; (void)comments;

    if (!data || !disassembly) return E_INVALIDARG;
    *disassembly = NULL;
    ci.type = VKD3D_SHADER_STRUCTURE_TYPE_COMPILE_INFO;
    ci.source.code = data;
    ci.source.size = size;
    /* DXBC containers start with these four letters; other input is taken as Direct3D 9 bytecode.
       The size test comes first so that memcmp does not read past shorter data. */
    ci.source_type = (size >= 4 && !memcmp(data, "DXBC", 4)) ? VKD3D_SHADER_SOURCE_DXBC_TPF : VKD3D_SHADER_SOURCE_D3D_BYTECODE;
    ci.target_type = VKD3D_SHADER_TARGET_D3D_ASM;
    ci.log_level = VKD3D_SHADER_LOG_INFO;
    ret = vkd3d_shader_compile(&ci, &out, &messages);
    /* There is no output for messages in this function, so they are dropped and the caller sees
       just the HRESULT. */
    vkd3d_shader_free_messages(messages);
    if (ret) return hr_from_vkd3d(ret);
    /* NUL-terminated text */
    if (SUCCEEDED(hr = D3DCreateBlob(out.size + 1, disassembly)))
        memcpy(ID3D10Blob_GetBufferPointer(*disassembly), out.code, out.size);
    vkd3d_shader_free_shader_code(&out);
    return hr;
}
