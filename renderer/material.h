#pragma once

#include <QMatrix4x4>
#include <QPointer>
#include <QVector2D>
#include <QVector3D>

#include <map>
#include <string>
#include <vector>

class QOpenGLContextGroup;
class QOpenGLShader;
class QOpenGLShaderProgram;

// One GLSL shader program. Matrices go to the fixed uniform locations 0..4
// (model, view, projection, model-view, normal); other uniforms by name.
// Made without a GL context; build() needs the drawing widget's context current.
class Material
{
public:
    explicit Material(std::string vertexPath = ":/resources/shader/default/default.vert",
                      std::string fragmentPath = ":/resources/shader/default/default.frag",
                      std::string geometryPath = "");
    virtual ~Material();

    Material(const Material&) = delete;
    Material& operator=(const Material&) = delete;

    // Compiles, links and resolves the registered uniform names.
    // Throws std::runtime_error with a fixed text (plus log or name) on failure.
    void build();
    // Deletes program and shaders; GL calls only with a context of their
    // share group current. A later build() makes them again.
    void releaseGlObjects();

    virtual void setMatrices(QMatrix4x4 model, QMatrix4x4 view, QMatrix4x4 projection);
    virtual void bind();
    virtual void release();
    virtual void addUniforms(std::vector<std::string> names);
    virtual void setUniform(std::string name, const QMatrix4x4& value);
    virtual void setUniform(std::string name, const QVector2D& value);
    virtual void setUniform(std::string name, const QVector3D& value);
    virtual void setUniform(std::string name, int value);
    virtual void setUniform(std::string name, float value);
    virtual void setCustomUniforms();

    QOpenGLShaderProgram* program = nullptr;
    QOpenGLShader* geometryShader = nullptr;
    QOpenGLShader* fragmentShader = nullptr;
    QOpenGLShader* vertexShader = nullptr;
    std::string vertexPath;
    std::string fragmentPath;
    std::string geometryPath;
    std::map<std::string, int> uniformLocations;

private:
    bool glGroupCurrent() const;
    template <typename T>
    void writeUniform(const std::string& name, const T& value);

    QPointer<QOpenGLContextGroup> glGroup;   // share group the objects live in
};
