#pragma once
// Lights the renderer can program, told apart by their class. The renderer converts each into
// the parameters of one fixed-function light.
#include "core/Core_Object.h"
#include "math/Math_Color.h"
#include "math/Math_Vector3.h"

namespace Renderer {

class Light : public Core::Object {
public:
    ~Light() override = default;

    Math::Color ambient{0.0f, 0.0f, 0.0f, 1.0f};
    Math::Color diffuse{1.0f, 1.0f, 1.0f, 1.0f};
    Math::Color specular{1.0f, 1.0f, 1.0f, 1.0f};
    bool enabled = false;
};

class DirectionalLight : public Light {
public:
    Math::Vector3 direction{0.0f, 0.0f, -1.0f};
};

class PointLight : public Light {
public:
    Math::Vector3 position;
    float constantAttenuation = 1.0f;
    float linearAttenuation = 0.0f;
    float quadraticAttenuation = 0.0f;
};

class SpotLight : public Light {
public:
    Math::Vector3 position;
    Math::Vector3 direction{0.0f, 0.0f, -1.0f};
    float exponent = 0.0f;
    float cutoff = 180.0f;   // degrees
    float constantAttenuation = 1.0f;
    float linearAttenuation = 0.0f;
    float quadraticAttenuation = 0.0f;
};

}  // namespace Renderer
