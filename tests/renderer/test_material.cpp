/*
 * Exercises Material against one offscreen GL context: defaults before any GL work, building and
 * freeing programs for several shader combinations, the exact text of each build failure and what
 * reaches stderr, and the uniform writes of setMatrices and setUniform read back through
 * glGetUniform. The context is created once in initTestCase and made current again before every
 * test by init, so tests that call doneCurrent do not leak a missing context into later ones.
 * Failed builds hand objects to Qt's deferred deletion, which the tests flush themselves before
 * the objects must be gone.
 */
#include "material.h"

#include "gltestcontext.h"
#include "mathcompare.h"
#include "stderrcapture.h"

#include <QCoreApplication>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QOpenGLShader>
#include <QOpenGLShaderProgram>
#include <QtTest>

#include <memory>
#include <stdexcept>

namespace {

// defaultVert and defaultFrag are the paths a default-constructed Material reports, as
// constructionNeedsNoContext checks.
const char* const defaultVert = ":/resources/shader/default/default.vert";
const char* const defaultFrag = ":/resources/shader/default/default.frag";
const char* const phongVert = ":/resources/shader/phong/phong.vert";
const char* const phongFrag = ":/resources/shader/phong/phong.frag";
const char* const bgVert = ":/resources/shader/background/bg.vert";

// Reads a mat4 uniform back into a QMatrix4x4; that constructor takes its 16 floats in row-major
// order, hence the transpose.
QMatrix4x4 uniformMatrix(QOpenGLFunctions* gl, GLuint program, int location)
{
    // Zero-filled so that a read that writes nothing gives a zero matrix, which fails every
    // fuzzyEqual against the expected matrices.
    GLfloat values[16] = {};
    gl->glGetUniformfv(program, location, values);
    return QMatrix4x4(values).transposed();   // GL hands it back column by column
}

// Runs the deferred deletions that a failed build hands to Qt.
void flushDeferredDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Counts setCustomUniforms calls so the matrices test can prove setMatrices invokes the hook
// exactly once per call.
struct CountingMaterial : Material
{
    using Material::Material;
    void setCustomUniforms() override { ++customCalls; }
    int customCalls = 0;
};

} // namespace

class TestMaterial : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void constructionNeedsNoContext();
    void buildsAndFreesPrograms_data();
    void buildsAndFreesPrograms();
    void buildFailures_data();
    void buildFailures();
    void buildWithoutShaderSupport();
    void failedBuildDestroyedWithoutContext();
    void failedBindWritesLog();
    void setMatricesWritesFixedLocations_data();
    void setMatricesWritesFixedLocations();
    void setUniformWritesEachType();
    void setUniformOnlyWritesResolvedNames();

private:
    // Shared by all tests; the context lives from initTestCase until cleanupTestCase.
    std::unique_ptr<GlTestContext> m_gl;
};

void TestMaterial::initTestCase()
{
    m_gl = std::make_unique<GlTestContext>();
    QVERIFY2(m_gl->isValid(), qPrintable(m_gl->errorString()));
}

void TestMaterial::init()
{
    // Restores the current context that constructionNeedsNoContext, buildWithoutShaderSupport and
    // failedBuildDestroyedWithoutContext release.
    QVERIFY(m_gl->makeCurrent());
}

void TestMaterial::cleanupTestCase()
{
    // Deferred deletions run before the context is reset, so any shader objects still queued are
    // destroyed while their context exists.
    flushDeferredDeletes();
    m_gl.reset();
}

void TestMaterial::constructionNeedsNoContext()
{
    // With no context current, construction and addUniforms must still work, showing they touch no
    // GL state.
    m_gl->doneCurrent();
    Material defaults;
    QCOMPARE(defaults.vertexPath, std::string(defaultVert));
    QCOMPARE(defaults.fragmentPath, std::string(defaultFrag));
    QVERIFY(defaults.geometryPath.empty());
    QVERIFY(!defaults.program && !defaults.vertexShader && !defaults.fragmentShader
            && !defaults.geometryShader);

    // The one-argument constructor keeps the default fragment shader.
    Material vertexOnly(bgVert);
    QCOMPARE(vertexOnly.fragmentPath, std::string(defaultFrag));

    // addUniforms stores each name at -1, and registering an existing name resets it: "a" goes
    // from 7 back to -1; the map then holds both names once.
    defaults.addUniforms({"b", "a"});
    defaults.uniformLocations["a"] = 7;
    defaults.addUniforms({"a"});
    QCOMPARE(defaults.uniformLocations, (std::map<std::string, int>{{"a", -1}, {"b", -1}}));
}

void TestMaterial::buildsAndFreesPrograms_data()
{
    QTest::addColumn<QString>("vertex");
    QTest::addColumn<QString>("fragment");
    QTest::addColumn<QString>("geometry");
    QTest::addColumn<QString>("uniform");

    // An empty vertex column means a default-constructed Material; a non-empty uniform column
    // names one uniform to register before building.
    QTest::newRow("default") << QString() << QString() << QString() << QString();
    QTest::newRow("bg") << bgVert << QString() << QString() << QString();
    QTest::newRow("phong") << phongVert << phongFrag << QString() << "light_dir";
    QTest::newRow("geometry stage") << defaultVert << defaultFrag
                                    << ":/test/shader/passthrough.geom" << QString();
}

void TestMaterial::buildsAndFreesPrograms()
{
    QFETCH(QString, vertex);
    QFETCH(QString, fragment);
    QFETCH(QString, geometry);
    QFETCH(QString, uniform);

    auto material = std::make_unique<Material>();
    if (!vertex.isEmpty())
        material = std::make_unique<Material>(vertex.toStdString(),
                                              fragment.isEmpty() ? defaultFrag
                                                                 : fragment.toStdString(),
                                              geometry.toStdString());
    if (!uniform.isEmpty())
        material->addUniforms({uniform.toStdString()});

    // A successful build must write nothing at all to stderr.
    StderrCapture err;
    material->build();
    QCOMPARE(err.text(), QByteArray());

    QVERIFY(material->program && material->program->isLinked());
    QVERIFY(material->vertexShader && material->fragmentShader);
    QCOMPARE(material->geometryShader != nullptr, !geometry.isEmpty());
    if (!uniform.isEmpty())
        QVERIFY(material->uniformLocations.at(uniform.toStdString()) >= 0);

    // Ids are taken before reset because the material frees the objects behind them; binding first
    // checks that destroying a material whose program is in use still leaves neither program nor
    // shader behind.
    QOpenGLFunctions* gl = m_gl->functions();
    const GLuint program = material->program->programId();
    const GLuint shader = material->vertexShader->shaderId();
    material->bind();
    material.reset();
    QVERIFY(!gl->glIsProgram(program));
    QVERIFY(!gl->glIsShader(shader));
}

void TestMaterial::buildFailures_data()
{
    QTest::addColumn<QString>("vertex");
    QTest::addColumn<QString>("fragment");
    QTest::addColumn<QString>("geometry");
    QTest::addColumn<QStringList>("uniforms");
    QTest::addColumn<QString>("message");     // exact text, or the prefix of "log"
    QTest::addColumn<bool>("withLog");        // message is the prefix plus a log
    QTest::addColumn<bool>("logOnStderr");

    const QStringList none;
    // Vertex failures carry the compiler log only in the exception; a missing resource gives the
    // bare prefix with nothing after it.
    QTest::newRow("bad vertex") << ":/test/shader/bad.vert" << defaultFrag << "" << none
                                << "Vertex Shader compilation failed: " << true << false;
    QTest::newRow("missing vertex resource")
        << ":/test/shader/none.vert" << defaultFrag << "" << none
        << "Vertex Shader compilation failed: " << false << false;
    QTest::newRow("bad fragment") << defaultVert << ":/test/shader/bad.frag" << "" << none
                                  << "Fragment Shader compilation failed: " << true << true;
    QTest::newRow("bad geometry") << defaultVert << defaultFrag << ":/test/shader/bad.geom"
                                  << none << "Geometry Shader compilation failed: " << true
                                  << true;
    QTest::newRow("link") << defaultVert << ":/test/shader/unmatched_input.frag" << "" << none
                          << "Couldn't link program: " << true << true;
    QTest::newRow("missing uniform")
        << phongVert << phongFrag << "" << QStringList{"light_dir", "shininess"}
        << "Couldn't find uniform: shininess" << false << false;
    // A declared uniform the compiler drops is reported exactly like one that is absent.
    QTest::newRow("uniform dropped by compiler")
        << defaultVert << ":/test/shader/unused_uniform.frag" << "" << QStringList{"unused_gain"}
        << "Couldn't find uniform: unused_gain" << false << false;
}

void TestMaterial::buildFailures()
{
    QFETCH(QString, vertex);
    QFETCH(QString, fragment);
    QFETCH(QString, geometry);
    QFETCH(QStringList, uniforms);
    QFETCH(QString, message);
    QFETCH(bool, withLog);
    QFETCH(bool, logOnStderr);

    auto material = std::make_unique<Material>(vertex.toStdString(), fragment.toStdString(),
                                               geometry.toStdString());
    std::vector<std::string> names;
    for (const QString& name : uniforms)
        names.push_back(name.toStdString());
    material->addUniforms(names);

    QString thrown;
    StderrCapture err;
    // Only std::runtime_error is caught; if build does not throw, thrown stays empty and fails the
    // startsWith check below.
    try {
        material->build();
    } catch (const std::runtime_error& error) {
        thrown = QString::fromUtf8(error.what());
    }
    const QByteArray written = err.text();

    QVERIFY2(thrown.startsWith(message), qPrintable(thrown));
    // Whatever follows the prefix is taken as the log, e.g. "Couldn't link program: " followed by
    // the linker output.
    const QString log = thrown.mid(message.size());
    // Rows without a log must match the message exactly; rows with logOnStderr false must leave
    // stderr empty.
    if (withLog)
        QVERIFY2(!log.trimmed().isEmpty(), "the log follows the message");
    else
        QCOMPARE(thrown, message);
    // Fragment, geometry, add and link logs also go to stderr, unchanged.
    QCOMPARE(written, logOnStderr ? log.toUtf8() : QByteArray());

    // Only the missing-uniform row registers two names.
    if (uniforms.size() == 2)   // entries before the missing one stay resolved
        QVERIFY(material->uniformLocations.at("light_dir") >= 0);

    // Each object is given back exactly once (AddressSanitizer watches): an
    // event loop turn runs the deferred deletion before the material goes.
    flushDeferredDeletes();
    // Destroying the material after the flush must not free again what the deferred deletion
    // already freed.
    material.reset();
}

void TestMaterial::buildWithoutShaderSupport()
{
    // No current context: the toolkit reports no shader-program support.
    m_gl->doneCurrent();
    Material material;
    QString thrown;
    StderrCapture err;
    try {
        material.build();
    } catch (const std::runtime_error& error) {
        thrown = QString::fromUtf8(error.what());
    }
    // Without shader support the build stops at once: exact message, nothing on stderr, and no
    // program or shader objects created.
    QCOMPARE(thrown, QStringLiteral("Shader programs not supported"));
    QCOMPARE(err.text(), QByteArray());
    QVERIFY(!material.program && !material.vertexShader && !material.fragmentShader);
}

void TestMaterial::failedBuildDestroyedWithoutContext()
{
    auto material = std::make_unique<Material>(defaultVert, ":/test/shader/unmatched_input.frag");
    {
        StderrCapture err;
        QVERIFY_EXCEPTION_THROWN(material->build(), std::runtime_error);
    }
    QVERIFY(material->program);

    // The material that failed to link is destroyed with no context current; the test only
    // requires this to finish.
    m_gl->doneCurrent();
    QVERIFY(!QOpenGLContext::currentContext());
    material.reset();

    // A fragment failure hands the already compiled vertex shader to deferred deletion, so
    // vertexShader is null; the material is then destroyed without a context and the queued
    // deletion runs afterwards.
    auto fragmentFailed = std::make_unique<Material>(defaultVert, ":/test/shader/bad.frag");
    QVERIFY(m_gl->makeCurrent());
    {
        StderrCapture err;
        QVERIFY_EXCEPTION_THROWN(fragmentFailed->build(), std::runtime_error);
    }
    QVERIFY(!fragmentFailed->vertexShader);   // handed to deferred deletion
    m_gl->doneCurrent();
    fragmentFailed.reset();
    flushDeferredDeletes();
}

void TestMaterial::failedBindWritesLog()
{
    // Linking fails, so the program is kept but not linked; binding it must then write the program
    // log to stderr.
    Material material(defaultVert, ":/test/shader/unmatched_input.frag");
    {
        StderrCapture err;
        QVERIFY_EXCEPTION_THROWN(material.build(), std::runtime_error);
    }
    StderrCapture err;
    material.bind();
    const QByteArray written = err.text();
    QVERIFY(!written.isEmpty());
    QVERIFY(material.program);
    QCOMPARE(written, material.program->log().toUtf8());
    QVERIFY(!written.endsWith("\n\n"));
}

void TestMaterial::setMatricesWritesFixedLocations_data()
{
    QTest::addColumn<QMatrix4x4>("model");
    QTest::addColumn<bool>("singular");

    // Translation, rotation about (1, 1, 0) and a non-uniform scale give an invertible matrix
    // whose inverse transpose differs from view * model.
    QMatrix4x4 regular;
    regular.translate(0.5f, -1.0f, -4.0f);
    regular.rotate(30.0f, 1.0f, 1.0f, 0.0f);
    regular.scale(2.0f, 0.5f, 1.0f);
    QTest::newRow("regular") << regular << false;

    // Scaling y by zero makes view * model singular; QMatrix4x4::inverted returns the identity for
    // such matrices, so the normal matrix is expected to be the identity.
    QMatrix4x4 flat;
    flat.translate(0.0f, 0.0f, -2.0f);
    flat.scale(1.0f, 0.0f, 1.0f);
    QTest::newRow("zero scale") << flat << true;
}

void TestMaterial::setMatricesWritesFixedLocations()
{
    QFETCH(QMatrix4x4, model);
    QFETCH(bool, singular);

    CountingMaterial material(phongVert, phongFrag);
    material.build();
    material.bind();

    QMatrix4x4 view;
    view.lookAt(QVector3D(1, 2, 3), QVector3D(0, 0, -4), QVector3D(0, 1, 0));
    QMatrix4x4 projection;
    projection.perspective(40.0f, 1.5f, 0.1f, 20.0f);
    // setMatrices writes model, view and projection at locations 0, 1 and 2 and the normal matrix
    // at 4, then calls setCustomUniforms once.
    material.setMatrices(model, view, projection);
    QCOMPARE(material.customCalls, 1);

    QVERIFY(material.program);
    QOpenGLFunctions* gl = m_gl->functions();
    const GLuint program = material.program->programId();
    QVERIFY(fuzzyEqual(uniformMatrix(gl, program, 0), model));
    QVERIFY(fuzzyEqual(uniformMatrix(gl, program, 1), view));
    QVERIFY(fuzzyEqual(uniformMatrix(gl, program, 2), projection));
    const QMatrix4x4 normal = uniformMatrix(gl, program, 4);
    if (singular) {
        QVERIFY(fuzzyEqual(normal, QMatrix4x4()));
    } else {
        QVERIFY(fuzzyEqual(normal, (view * model).inverted().transposed()));
        QVERIFY(!fuzzyEqual(normal, view * model));
    }
    material.release();
}

void TestMaterial::setUniformWritesEachType()
{
    // The test fragment shader declares the five uniforms registered next, one of each type that
    // setUniform accepts.
    Material material(defaultVert, ":/test/shader/uniforms.frag");
    material.addUniforms({"u_mat", "u_vec2", "u_vec3", "u_int", "u_float"});
    material.build();
    material.bind();

    QMatrix4x4 matrix;
    matrix.translate(1, 2, 3);
    matrix.rotate(45, 0, 0, 1);
    material.setUniform("u_mat", matrix);
    material.setUniform("u_vec2", QVector2D(0.25f, -2.0f));
    material.setUniform("u_vec3", QVector3D(1.5f, 2.5f, -3.5f));
    material.setUniform("u_int", 42);
    material.setUniform("u_float", 0.125f);

    QVERIFY(material.program);
    QOpenGLFunctions* gl = m_gl->functions();
    const GLuint program = material.program->programId();
    // at throws for a name build did not resolve, so a missing location fails loudly rather than
    // reading location -1.
    auto location = [&](const char* name) { return material.uniformLocations.at(name); };

    QVERIFY(fuzzyEqual(uniformMatrix(gl, program, location("u_mat")), matrix));
    // Three floats cover both the vec2 and the vec3 read; only the first two are checked after the
    // vec2 read.
    GLfloat vec[3] = {};
    gl->glGetUniformfv(program, location("u_vec2"), vec);
    QCOMPARE(vec[0], 0.25f);
    QCOMPARE(vec[1], -2.0f);
    gl->glGetUniformfv(program, location("u_vec3"), vec);
    QCOMPARE(vec[0], 1.5f);
    QCOMPARE(vec[1], 2.5f);
    QCOMPARE(vec[2], -3.5f);
    GLint integer = 0;
    gl->glGetUniformiv(program, location("u_int"), &integer);
    QCOMPARE(integer, 42);
    GLfloat scalar = 0;
    gl->glGetUniformfv(program, location("u_float"), &scalar);
    QCOMPARE(scalar, 0.125f);
    // No GL error means every setUniform call used a glUniform variant matching the declared type.
    QCOMPARE(gl->glGetError(), GLenum(GL_NO_ERROR));
    material.release();
}

void TestMaterial::setUniformOnlyWritesResolvedNames()
{
    Material material(phongVert, phongFrag);
    material.addUniforms({"light_dir"});
    material.build();
    // The location is saved here because the addUniforms call below resets the stored one to -1.
    const int lightLocation = material.uniformLocations.at("light_dir");
    material.bind();
    material.setUniform("light_dir", QVector3D(0, 0, 1));

    // Never registered: nothing written, nothing inserted.
    material.setUniform("never_registered", QVector3D(1, 0, 0));
    material.setUniform("never_registered", 3);
    // setUniform with an unregistered name inserts nothing, so only light_dir remains.
    QCOMPARE(material.uniformLocations.size(), size_t(1));

    // Registered again after the build: back at -1, so writes go nowhere.
    material.addUniforms({"light_dir"});
    QCOMPARE(material.uniformLocations.at("light_dir"), -1);
    // GL ignores uniform writes to location -1, so the value written earlier must survive.
    material.setUniform("light_dir", QVector3D(1, 0, 0));

    QVERIFY(material.program);
    QOpenGLFunctions* gl = m_gl->functions();
    GLfloat value[3] = {};
    // Reads through the saved location, which the re-registration did not change in the program.
    gl->glGetUniformfv(material.program->programId(), lightLocation, value);
    QCOMPARE(QVector3D(value[0], value[1], value[2]), QVector3D(0, 0, 1));
    QCOMPARE(gl->glGetError(), GLenum(GL_NO_ERROR));
    material.release();
}

QTEST_MAIN(TestMaterial)
#include "test_material.moc"
