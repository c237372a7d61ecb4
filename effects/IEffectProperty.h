#pragma once
// One child element of a post-effect pass: every frame it contributes one thing to its pass
// (the program, a texture, the output target, the blend id or one constant register). Every
// operation but the destructor and SetPass does nothing unless a class gives it a body.
class CPostEffectPass;
class TiXmlElement;

class IEffectProperty {
public:
    virtual ~IEffectProperty() {}                                        // slot 0
    // Every frame before the pass draws: resolve the data and, as a rule, Apply it.
    virtual void Update() {}                                             // slot 1
    virtual void AfterDraw() {}                                          // slot 2
    virtual void Load(const TiXmlElement* element) { (void)element; }   // slot 3
    // Hands the property's data to the pass.
    virtual void Apply() {}                                              // slot 4
    virtual CPostEffectPass* SetPass(CPostEffectPass* pass)              // slot 5
    {
        m_pPass = pass;
        return pass;
    }
    // Back to the start state; the effect calls it whenever it releases its targets.
    virtual void Reset() {}                                              // slot 6

protected:
    CPostEffectPass* m_pPass = nullptr;
};
