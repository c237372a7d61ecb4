// Reading a ".eff" document into the effect.
#include "PostEffect.h"

#include <tinyxml.h>

#include <cstring>

#include "module/FloatParse.h"
#include "module/HashKey.h"
#include "PostEffectPass.h"
#include "XmlAttributes.h"

namespace {

// A comma-separated float attribute into `out`; fields that are missing keep their values. The
// numbers are read from the text's first kMaxFloatListText characters.
template <size_t N>
void ReadFloatsAttribute(const TiXmlElement* element, const char* name, float (&out)[N])
{
    const char* text = element->Attribute(name);
    if (!text)
        return;
    char copy[CPostEffect::kMaxFloatListText + 1] = {};
    std::strncpy(copy, text, CPostEffect::kMaxFloatListText);
    if (N == 2)
        ParseFloat2(copy, out);
    else
        ParseFloat4(copy, out);
}

} // namespace

bool CPostEffect::Load(const TiXmlNode* document)
{
    const TiXmlElement* effect = document ? document->FirstChildElement("Effect") : nullptr;
    if (!effect)
        return false;
    m_Name = WideAttribute(effect, "Name");

    const TiXmlElement* targets = effect->FirstChildElement("RenderTargets");
    if (!targets)
        return false;
    LoadRenderTargets(targets);
    if (const TiXmlElement* constants = effect->FirstChildElement("GlobalConstants"))
        LoadGlobalConstants(constants);

    const TiXmlElement* passes = effect->FirstChildElement("Passes");
    if (!passes)
        return false;
    LoadPasses(passes);
    return true;
}

void CPostEffect::LoadRenderTargets(const TiXmlElement* targets)
{
    for (const TiXmlElement* element = targets->FirstChildElement("RenderTarget"); element;
         element = element->NextSiblingElement("RenderTarget")) {
        RenderTargetDesc target;
        LoadRenderTarget(element, target);
        // The first target of a name (of a hash) keeps it.
        const unsigned key = CHashKey(target.Name.c_str(), 0).GetHash();
        m_Targets.emplace(key, std::move(target));
    }
}

void CPostEffect::LoadRenderTarget(const TiXmlElement* element, RenderTargetDesc& target)
{
    target.Name = WideAttribute(element, "Name");
    ReadFloatsAttribute(element, "Size", target.Size);
    // A target of the file has an absolute size unless it asks to be scaled.
    target.bScale = IntAttribute(element, "bScale", 0) != 0;
    ReadFloatsAttribute(element, "ViewPort", target.ViewPort);
    target.Format = static_cast<PixelFormat>(IntAttribute(element, "Format", 0));
    target.Type = IntAttribute(element, "Type", target.Type);
    if (element->Attribute("Source"))
        target.Source = WideAttribute(element, "Source");
}

void CPostEffect::LoadGlobalConstants(const TiXmlElement* constants)
{
    for (const TiXmlElement* element = constants->FirstChildElement("Constant"); element;
         element = element->NextSiblingElement("Constant")) {
        if (!element->Attribute("Name"))
            continue;
        // A constant without Value, and the numbers that Value leaves out, are 0.
        float parsed[4] = {0.0f, 0.0f, 0.0f, 0.0f};
        ReadFloatsAttribute(element, "Value", parsed);
        // The first constant of a name keeps it.
        m_GlobalConstants.emplace(WideAttribute(element, "Name"),
                                  std::array<float, 4>{parsed[0], parsed[1], parsed[2], parsed[3]});
    }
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
