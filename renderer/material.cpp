/*
 * Holds one shader program built from source files. build() compiles vertex, fragment and optional
 * geometry shaders, links them and looks up every uniform name registered through addUniforms().
 * When drawing, setMatrices() writes the fixed matrices to locations 0..4 and setUniform() writes
 * the other uniforms through the looked-up locations. The share group captured in build() decides
 * whether releaseGlObjects() may call into GL.
 */
#include "material.h"

#include <QOpenGLContext>
#include <QOpenGLShader>
#include <QOpenGLShaderProgram>

#include <iostream>
#include <stdexcept>
#include <utility>

namespace {

// Converts Qt text for exception messages and stderr.
std::string utf8(const QString& text)
{
    return text.toUtf8().toStdString();
}

} // namespace

Material::Material(std::string vertexPath, std::string fragmentPath, std::string geometryPath)
    : vertexPath(std::move(vertexPath))
    , fragmentPath(std::move(fragmentPath))
    , geometryPath(std::move(geometryPath))
{
}

Material::~Material()
{
    releaseGlObjects();
}

void Material::releaseGlObjects()
{
    // Unbinding and detaching call into GL: only with a context of the
    // program's share group current. Deleting the wrappers is safe without
    // one, Qt then defers freeing the GL names to the share group.
    if (program) {
        if (glGroupCurrent()) {
            program->release();
            program->removeAllShaders();
        }
        delete program;
        program = nullptr;
    }
    // Shaders go after the program; deleting null is a no-op, so a partly built material releases
    // cleanly.
    delete geometryShader;
    geometryShader = nullptr;
    delete fragmentShader;
    fragmentShader = nullptr;
    delete vertexShader;
    vertexShader = nullptr;
}

bool Material::glGroupCurrent() const
{
    const QOpenGLContext* current = QOpenGLContext::currentContext();
    return current && glGroup && current->shareGroup() == glGroup;
}

void Material::build()
{
    // A second build starts afresh instead of leaking the first one's objects.
    releaseGlObjects();
    const QOpenGLContext* current = QOpenGLContext::currentContext();
    glGroup = current ? current->shareGroup() : nullptr;

    if (!QOpenGLShaderProgram::hasOpenGLShaderPrograms())
        throw std::runtime_error("Shader programs not supported");

    vertexShader = new QOpenGLShader(QOpenGLShader::Vertex);
    // The path goes through QString and QFile, so Qt resource paths starting with ':' such as the
    // defaults work.
    if (!vertexShader->compileSourceFile(QString::fromStdString(vertexPath))) {
        // The failed shader stays in its member and is freed by the next releaseGlObjects() or by
        // the destructor.
        throw std::runtime_error("Vertex Shader compilation failed: " + utf8(vertexShader->log()));
    }

    fragmentShader = new QOpenGLShader(QOpenGLShader::Fragment);
    if (!fragmentShader->compileSourceFile(QString::fromStdString(fragmentPath))) {
        const std::string log = utf8(fragmentShader->log());
        std::cerr << log << std::flush;
        // Handed off: the destructor must not delete it again.
        vertexShader->deleteLater();
        vertexShader = nullptr;
        throw std::runtime_error("Fragment Shader compilation failed: " + log);
    }

    if (!geometryPath.empty()) {
        geometryShader = new QOpenGLShader(QOpenGLShader::Geometry);
        if (!geometryShader->compileSourceFile(QString::fromStdString(geometryPath))) {
            const std::string log = utf8(geometryShader->log());
            std::cerr << log << std::flush;
            geometryShader->deleteLater();
            geometryShader = nullptr;
            throw std::runtime_error("Geometry Shader compilation failed: " + log);
        }
    }

    program = new QOpenGLShaderProgram;
    const bool vertexAdded = program->addShader(vertexShader);
    const bool fragmentAdded = program->addShader(fragmentShader);
    if (geometryShader)
        program->addShader(geometryShader);
    if (!vertexAdded && !fragmentAdded) {
        const std::string log = utf8(program->log());
        std::cerr << log << std::flush;
        throw std::runtime_error("Could'nt add shader to program: " + log);
    }

    if (!program->link()) {
        const std::string log = utf8(program->log());
        std::cerr << log << std::flush;
        throw std::runtime_error("Couldn't link program: " + log);
    }

    // uniformLocation() gives -1 for a name that is not active in the linked program; any such
    // name throws, so after a successful build every stored location is valid.
    for (auto& [name, location] : uniformLocations) {
        const int found = program->uniformLocation(name.c_str());
        if (found < 0)
            throw std::runtime_error("Couldn't find uniform: " + name);
        location = found;
    }
}

// The normal matrix is the inverse transpose of model-view, which keeps normals perpendicular
// under non-uniform scale; e.g. scaling x by 2 gives 0.5 on x. Nothing happens while program is
// null, and subclass uniforms follow last.
void Material::setMatrices(QMatrix4x4 model, QMatrix4x4 view, QMatrix4x4 projection)
{
    if (!program)
        return;
    const QMatrix4x4 modelView = view * model;
    // inverted() gives the identity for a singular matrix.
    const QMatrix4x4 normal = modelView.inverted().transposed();
    program->setUniformValue(0, model);
    program->setUniformValue(1, view);
    program->setUniformValue(2, projection);
    program->setUniformValue(3, modelView);
    program->setUniformValue(4, normal);
    setCustomUniforms();
}

// A failed bind is only logged; the caller goes on to draw.
void Material::bind()
{
    if (!program)
        return;
    if (!program->bind())
        std::cerr << utf8(program->log()) << std::flush;
}

void Material::release()
{
    if (program)
        program->release();
}

// Each name is stored as -1 until the next build() resolves it, so names added later stay -1, a
// location GL ignores on write; duplicates just reset.
void Material::addUniforms(std::vector<std::string> names)
{
    for (const std::string& name : names)
        uniformLocations[name] = -1;
}

// Writes to names never registered, or while program is null, are skipped silently.
template <typename T>
void Material::writeUniform(const std::string& name, const T& value)
{
    const auto entry = uniformLocations.find(name);
    if (entry == uniformLocations.end() || !program)
        return;
    program->setUniformValue(entry->second, value);
}

void Material::setUniform(std::string name, const QMatrix4x4& value)
{
    writeUniform(name, value);
}

void Material::setUniform(std::string name, const QVector2D& value)
{
    writeUniform(name, value);
}

void Material::setUniform(std::string name, const QVector3D& value)
{
    writeUniform(name, value);
}

void Material::setUniform(std::string name, int value)
{
    // The cast selects the GLint overload of setUniformValue.
    writeUniform(name, static_cast<GLint>(value));
}

void Material::setUniform(std::string name, float value)
{
    // The cast selects the GLfloat overload.
    writeUniform(name, static_cast<GLfloat>(value));
}

// Hook called at the end of setMatrices(); empty so subclasses may add uniforms.
void Material::setCustomUniforms()
{
}
