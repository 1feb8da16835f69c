// The preview's GL set-up failure, the release of its scenes, and its scenes'
// GL objects across a replaced context.
#include "basic3dscene.h"
#include "basic3dwidget.h"
#include "gldriverpin.h"
#include "material.h"

#include <QOpenGLBuffer>
#include <QOpenGLContext>
#include <QOpenGLExtraFunctions>
#include <QOpenGLShader>
#include <QOpenGLShaderProgram>
#include <QOpenGLVertexArrayObject>
#include <QPointer>
#include <QProcess>
#include <QtTest>

#include <memory>
#include <vector>

namespace {

// When this variable is set, main runs the failing preview instead of the tests.
const char* const failingChildVariable = "VEXAR_SCENE_FAILING_CHILD";

// The GL names a scene holds: programs, shaders, buffers, vertex arrays.
struct GlNames
{
    std::vector<GLuint> programs;
    std::vector<GLuint> shaders;
    std::vector<GLuint> buffers;
    std::vector<GLuint> arrays;

    int count() const
    {
        return int(programs.size() + shaders.size() + buffers.size() + arrays.size());
    }
};

// Collects the raw GL ids behind every non-null wrapper in the materials, the background, the grid
// and each box face; once all wrappers are cleared, the count is 0.
GlNames namesOf(const Basic3dScene& scene)
{
    GlNames names;
    for (const auto& entry : scene.materials) {
        const Material& material = *entry.second;
        if (material.program)
            names.programs.push_back(material.program->programId());
        for (const QOpenGLShader* shader : {material.vertexShader, material.fragmentShader})
            if (shader)
                names.shaders.push_back(shader->shaderId());
    }
    std::vector<const GeometryNode*> nodes = {&scene.background, &scene.grid};
    for (const auto& face : scene.box.faces)
        nodes.push_back(face.get());
    for (const GeometryNode* node : nodes) {
        for (const QOpenGLBuffer* buffer :
             {node->vertexBuffer, node->colorBuffer, node->indexBuffer, node->normalBuffer})
            if (buffer)
                names.buffers.push_back(buffer->bufferId());
        if (node->vertexArray)
            names.arrays.push_back(node->vertexArray->objectId());
    }
    return names;
}

// How many of the names still name GL objects in the current context.
int livingNames(const GlNames& names)
{
    // A current context is required; glIs* returns false for names whose objects were deleted, so
    // only objects still alive are counted.
    QOpenGLExtraFunctions* gl = QOpenGLContext::currentContext()->extraFunctions();
    int living = 0;
    for (GLuint name : names.programs)
        living += gl->glIsProgram(name) ? 1 : 0;
    for (GLuint name : names.shaders)
        living += gl->glIsShader(name) ? 1 : 0;
    for (GLuint name : names.buffers)
        living += gl->glIsBuffer(name) ? 1 : 0;
    for (GLuint name : names.arrays)
        living += gl->glIsVertexArray(name) ? 1 : 0;
    return living;
}

// Records in which GL context the scene's GL objects go, whether they were
// freed there, and which context is current when the scene itself goes.
class RecordingScene : public Basic3dScene
{
public:
    // livingAfter stays -1 and livingBefore 0 when no context was current; wrappersLeft records
    // whether any wrapper pointer survived the base release.
    struct Release
    {
        QOpenGLContext* context = nullptr;
        int names = 0;
        int livingBefore = 0;
        int livingAfter = -1;
        bool wrappersLeft = true;
    };

    // current is optional; when given, the destructor stores the context that is current while the
    // scene is destroyed.
    explicit RecordingScene(QOpenGLContext** current = nullptr) : current(current) {}
    ~RecordingScene()
    {
        if (current)
            *current = QOpenGLContext::currentContext();
    }

    // Counts the live GL objects just before and just after the base release, and does so only
    // when a context is current, since livingNames needs one.
    void releaseGlObjects() override
    {
        Release release;
        release.context = QOpenGLContext::currentContext();
        const GlNames names = namesOf(*this);
        release.names = names.count();
        if (release.context)
            release.livingBefore = livingNames(names);
        Basic3dScene::releaseGlObjects();
        if (release.context)
            release.livingAfter = livingNames(names);
        release.wrappersLeft = namesOf(*this).count() > 0;
        releases.push_back(release);
    }

    QOpenGLContext** current;
    std::vector<Release> releases;
};

// The background's colour at an image row of a viewport as high as the image.
QColor gradientAt(int imageY, int height)
{
    const QVector3D bottom(0.318f, 0.498f, 0.643f);
    const QVector3D top(0.141f, 0.224f, 0.286f);
    // Image row 0 is the top, so row imageY lies height - 1 - imageY rows above the bottom,
    // sampled at the pixel centre: height 300, row 30 gives f = 269.5 / 300 = 0.898, close to the
    // top colour.
    const float f = float(height - 1 - imageY + 0.5) / float(height);
    const QVector3D c = bottom + (top - bottom) * f;
    return QColor::fromRgbF(double(c.x()), double(c.y()), double(c.z()));
}

bool similar(const QColor& actual, const QColor& expected)
{
    // Allows 2 steps per 8-bit channel for rounding.
    return qAbs(actual.red() - expected.red()) <= 2 && qAbs(actual.green() - expected.green()) <= 2
           && qAbs(actual.blue() - expected.blue()) <= 2;
}

#define COMPARE_PIXEL(image, point, expected)                                              \
    do {                                                                                   \
        const QColor actual_ = (image).pixelColor(point);                                  \
        QVERIFY2(similar(actual_, (expected)),                                             \
                 qPrintable(QStringLiteral("pixel (%1, %2): %3, expected %4")              \
                                .arg((point).x()).arg((point).y())                         \
                                .arg(actual_.name()).arg((expected).name())));             \
    } while (false)

Camera plannerCamera()
{
    return Camera(QVector3D(0, 0, 0), QVector3D(0, 0, -1), QVector3D(0, 1, 0), 0.008, 2560, 1920,
                  2.2e-6);
}

// Child process: a preview whose "phong" shader does not compile.
int runFailingPreview(QApplication& app)
{
    // The box gets a phong material whose fragment shader does not compile, so set-up fails on the
    // first show; if the application does not end, the timer exits with 0 after 20 s, which the
    // parent treats as failure.
    auto scene = std::make_shared<Basic3dScene>();
    auto broken = std::make_shared<Material>(":/resources/shader/phong/phong.vert",
                                             ":/scenetest/broken.frag");
    broken->addUniforms({"light_dir"});
    scene->materials["phong"] = broken;
    scene->box.setMaterial(broken);

    Basic3dWidget widget;
    widget.addScene(scene);
    widget.setCamera(plannerCamera());
    widget.resize(320, 240);
    widget.show();
    QTimer::singleShot(20000, &app, [&app] { app.exit(0); });
    return app.exec();
}

} // namespace

class TestWidgetLifetime : public QObject
{
    Q_OBJECT

private slots:
    void cleanupTestCase() { keepGlDriversLoaded(); }
    void setUpFailureEndsTheApplication();
    void scenesGoInsideTheWidgetsContext();
    void movedPreviewKeepsItsPicture();
    void unshownWidgetReleasesWithoutContext();
};

void TestWidgetLifetime::setUpFailureEndsTheApplication()
{
    // The test reruns its own executable with the variable set and expects it to end normally with
    // code 1 within 60 s, with the compile error for undefined_colour on stderr.
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(failingChildVariable, "1");
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(), QStringList());
    QVERIFY(child.waitForFinished(60000));

    const QString errors = QString::fromUtf8(child.readAllStandardError());
    QCOMPARE(child.exitStatus(), QProcess::NormalExit);
    QVERIFY2(child.exitCode() == 1, qPrintable(QStringLiteral("exit code %1\n%2")
                                                   .arg(child.exitCode()).arg(errors)));
    QVERIFY2(errors.contains(QRegularExpression(
                 "Fragment Shader compilation failed: [^\\n]*undefined_colour")),
             qPrintable(errors));
}

void TestWidgetLifetime::scenesGoInsideTheWidgetsContext()
{
    // The local shared_ptr is dropped, so the widget holds the last reference; destroying the
    // widget must destroy the scene with the widget's context current again, even though
    // doneCurrent was called before.
    QOpenGLContext* current = nullptr;
    auto widget = std::make_unique<Basic3dWidget>();
    std::weak_ptr<Basic3dScene> watch;
    {
        auto scene = std::make_shared<RecordingScene>(&current);
        watch = scene;
        widget->addScene(scene);
    }
    widget->resize(200, 150);
    widget->show();
    QVERIFY(QTest::qWaitForWindowExposed(widget.get()));
    widget->grabFramebuffer();
    QOpenGLContext* context = widget->context();
    QVERIFY(context);
    widget->doneCurrent();
    QVERIFY(!QOpenGLContext::currentContext());

    widget.reset();
    QVERIFY(watch.expired());
    QCOMPARE(current, context);
}

void TestWidgetLifetime::movedPreviewKeepsItsPicture()
{
    // Moving a shown preview into another window makes Qt replace its GL
    // context. The scene stays; its GL objects go with the old context and
    // come back in the new one, while pose, camera and viewport stay.
    QWidget host;
    Basic3dWidget widget;
    std::weak_ptr<Basic3dScene> watch;
    RecordingScene* recorder = nullptr;
    {
        auto scene = std::make_shared<RecordingScene>();
        recorder = scene.get();
        watch = scene;
        widget.addScene(scene);
    }
    // Samples at x 20 and 480 fall in the 50-pixel bands left and right of that viewport and are
    // expected black.
    widget.resize(500, 300); // viewport 50, 0, 400, 300
    widget.setCamera(plannerCamera());
    widget.show();
    QVERIFY(QTest::qWaitForWindowExposed(&widget));
    widget.grabFramebuffer(); // initialised
    // Unlike the start-up pose: a wide flat box 1 m ahead, the grid below it.
    watch.lock()->setObject(2, 0.6, 0.2, 2, 0, 0, 0);

    struct Sample
    {
        QPoint at;
        QColor colour;
    };
    const Sample samples[] = {
        {{20, 150}, QColor(0, 0, 0)},          // left band
        {{480, 150}, QColor(0, 0, 0)},         // right band
        {{250, 150}, QColor(255, 255, 255)},   // box centre
        {{90, 150}, QColor(255, 255, 255)},    // box, beyond the start-up box
        {{250, 30}, gradientAt(30, 300)},      // background above the box
        {{195, 224}, QColor(128, 128, 128)},   // grid plane, between lines
    };
    // The samples are checked once before the move so that the same values can be required
    // afterwards.
    const QImage before = widget.grabFramebuffer();
    for (const Sample& sample : samples)
        COMPARE_PIXEL(before, sample.at, sample.colour);

    QOpenGLContext* const firstContext = widget.context();
    // The QPointer becomes null once the old context is deleted, which must already have happened
    // by the time setParent returns.
    const QPointer<QOpenGLContext> oldContext = firstContext;
    QVERIFY(oldContext);
    QVERIFY(recorder->releases.empty());
    widget.setParent(&host);
    QVERIFY(!oldContext);
    QVERIFY(!watch.expired());

    // Freed inside the old context, while it still worked.
    QCOMPARE(recorder->releases.size(), std::size_t(1));
    const RecordingScene::Release& release = recorder->releases.front();
    QCOMPARE(release.context, firstContext);
    QVERIFY(release.names > 0);
    QCOMPARE(release.livingBefore, release.names);
    QCOMPARE(release.livingAfter, 0);
    QVERIFY(!release.wrappersLeft);

    host.resize(500, 300);
    host.show();
    // The widget is shown again inside the shown host; the same image size and the same samples
    // show that the setObject pose and the camera outlived the context.
    widget.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    QVERIFY(widget.context()); // set up again by the show
    const QImage after = widget.grabFramebuffer();
    QCOMPARE(after.size(), before.size());
    for (const Sample& sample : samples)
        COMPARE_PIXEL(after, sample.at, sample.colour);
}

void TestWidgetLifetime::unshownWidgetReleasesWithoutContext()
{
    // A non-null value is stored first, so a nullptr afterwards proves the destructor wrote it.
    QOpenGLContext* current = reinterpret_cast<QOpenGLContext*>(1);
    auto scene = std::make_shared<RecordingScene>(&current);
    std::weak_ptr<Basic3dScene> watch = scene;
    {
        Basic3dWidget widget;
        // The widget is never shown, so no context exists; when it goes out of scope the scene
        // must be destroyed with no context current.
        widget.addScene(std::move(scene));
    }
    QVERIFY(watch.expired());
    QCOMPARE(current, static_cast<QOpenGLContext*>(nullptr));
}

// A QApplication is needed for widgets; the same executable serves as the failing child when the
// variable is set.
int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (qEnvironmentVariableIsSet(failingChildVariable))
        return runFailingPreview(app);
    TestWidgetLifetime test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "test_widget_lifetime.moc"
