// Reading a ".eff" document into the effect.
#include "PostEffect.h"

#include <tinyxml.h>

#include <cstring>

#include "module/FloatParse.h"
#include "module/HashKey.h"
#include "PostEffectPass.h"
#include "XmlAttributes.h"

namespace {

// A comma-separated float attribute into `out`; fields that are missing keep their values.
// False for a text longer than kMaxFloatListText.
template <size_t N>
bool FloatsAttribute(const TiXmlElement* element, const char* name, float (&out)[N])
{
    const char* text = element->Attribute(name);
    if (!text)
        return true;
    const size_t length = std::strlen(text);
    if (length > CPostEffect::kMaxFloatListText)
        return false;
    char copy[CPostEffect::kMaxFloatListText + 1];
    std::memcpy(copy, text, length + 1);
    if (N == 2)
        ParseFloat2(copy, out);
    else
        ParseFloat4(copy, out);
    return true;
}

} // namespace

bool CPostEffect::Load(const TiXmlNode* document)
{
    const TiXmlElement* effect = document ? document->FirstChildElement("Effect") : nullptr;
    if (!effect)
        return false;
    m_Name = WideAttribute(effect, "Name");

    const TiXmlElement* targets = effect->FirstChildElement("RenderTargets");
    if (!targets || !LoadRenderTargets(targets))
        return false;
    const TiXmlElement* constants = effect->FirstChildElement("GlobalConstants");
    if (constants && !LoadGlobalConstants(constants))
        return false;

    const TiXmlElement* passes = effect->FirstChildElement("Passes");
    if (!passes)
        return false;
    LoadPasses(passes);
    return true;
}

bool CPostEffect::LoadRenderTargets(const TiXmlElement* targets)
{
    for (const TiXmlElement* element = targets->FirstChildElement("RenderTarget"); element;
         element = element->NextSiblingElement("RenderTarget")) {
        RenderTargetDesc target;
        if (!LoadRenderTarget(element, target))
            return false;
        // The first target of a name (of a hash) keeps it.
        const unsigned key = CHashKey(target.Name.c_str(), 0).GetHash();
        m_Targets.emplace(key, std::move(target));
    }
    return true;
}

bool CPostEffect::LoadRenderTarget(const TiXmlElement* element, RenderTargetDesc& target)
{
    target.Name = WideAttribute(element, "Name");
    if (!FloatsAttribute(element, "Size", target.Size))
        return false;
    // A target of the file has an absolute size unless it asks to be scaled.
    target.bScale = IntAttribute(element, "bScale", 0) != 0;
    if (!FloatsAttribute(element, "ViewPort", target.ViewPort))
        return false;
    target.Format = static_cast<PixelFormat>(IntAttribute(element, "Format", 0));
    target.Type = IntAttribute(element, "Type", target.Type);
    if (element->Attribute("Source"))
        target.Source = WideAttribute(element, "Source");
    return true;
}

bool CPostEffect::LoadGlobalConstants(const TiXmlElement* constants)
{
    for (const TiXmlElement* element = constants->FirstChildElement("Constant"); element;
         element = element->NextSiblingElement("Constant")) {
        if (!element->Attribute("Name"))
            continue;
        // A constant without Value, and the numbers that Value leaves out, are 0.
        float parsed[4] = {0.0f, 0.0f, 0.0f, 0.0f};
        if (!FloatsAttribute(element, "Value", parsed))
            return false;
        // The first constant of a name keeps it.
        m_GlobalConstants.emplace(WideAttribute(element, "Name"),
                                  std::array<float, 4>{parsed[0], parsed[1], parsed[2], parsed[3]});
    }
    return true;
}

void CPostEffect::LoadPasses(const TiXmlElement* passes)
{
    for (const TiXmlElement* element = passes->FirstChildElement("Pass"); element;
         element = element->NextSiblingElement("Pass")) {
        std::unique_ptr<CPostEffectPass> pass(new CPostEffectPass());
        pass->SetOwner(this);
        pass->Load(element);
        m_Passes.push_back(std::move(pass));
    }
}
