// The colour that the include fixtures draw: 0x4080C0.
#define INCLUDED_COLOUR float4(64.0 / 255.0, 128.0 / 255.0, 192.0 / 255.0, 1.0)
