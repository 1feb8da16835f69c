// The preview's GL set-up failure and the release of its scenes.
#include "basic3dscene.h"
#include "basic3dwidget.h"
#include "gldriverpin.h"
#include "material.h"

#include <QOpenGLContext>
#include <QProcess>
#include <QtTest>

#include <memory>

namespace {

const char* const failingChildVariable = "VEXAR_SCENE_FAILING_CHILD";

// Notes which GL context is current when the scene goes.
class RecordingScene : public Basic3dScene
{
public:
    explicit RecordingScene(QOpenGLContext** current) : current(current) {}
    ~RecordingScene() { *current = QOpenGLContext::currentContext(); }

    QOpenGLContext** current;
};

Camera plannerCamera()
{
    return Camera(QVector3D(0, 0, 0), QVector3D(0, 0, -1), QVector3D(0, 1, 0), 0.008, 2560, 1920,
                  2.2e-6);
}

// Child process: a preview whose "phong" shader does not compile.
int runFailingPreview(QApplication& app)
{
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
    void scenesGoBeforeTheContextIsReplaced();
    void unshownWidgetReleasesWithoutContext();
};

void TestWidgetLifetime::setUpFailureEndsTheApplication()
{
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(failingChildVariable, "1");
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(), QStringList());
    QVERIFY(child.waitForFinished(60000));

    const QString errors = QString::fromUtf8(child.readAllStandardError());
    QCOMPARE(child.exitStatus(), QProcess::NormalExit);
    QVERIFY2(child.exitCode() != 0, qPrintable(errors));
    QVERIFY2(errors.contains(QRegularExpression(
                 "Fragment Shader compilation failed: [^\\n]*undefined_colour")),
             qPrintable(errors));
}

void TestWidgetLifetime::scenesGoInsideTheWidgetsContext()
{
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

void TestWidgetLifetime::scenesGoBeforeTheContextIsReplaced()
{
    // Moving a shown preview into another window replaces its context; the
    // scenes' GL objects belong to the old one and go with it.
    QOpenGLContext* current = nullptr;
    QWidget host;
    Basic3dWidget widget;
    std::weak_ptr<Basic3dScene> watch;
    {
        auto scene = std::make_shared<RecordingScene>(&current);
        watch = scene;
        widget.addScene(scene);
    }
    widget.resize(200, 150);
    widget.show();
    QVERIFY(QTest::qWaitForWindowExposed(&widget));
    widget.grabFramebuffer();
    QOpenGLContext* context = widget.context();

    widget.setParent(&host);
    QVERIFY(watch.expired());
    QCOMPARE(current, context);

    host.resize(200, 150);
    host.show();
    widget.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    widget.grabFramebuffer(); // a new context; nothing left to draw
}

void TestWidgetLifetime::unshownWidgetReleasesWithoutContext()
{
    QOpenGLContext* current = reinterpret_cast<QOpenGLContext*>(1);
    auto scene = std::make_shared<RecordingScene>(&current);
    std::weak_ptr<Basic3dScene> watch = scene;
    {
        Basic3dWidget widget;
        widget.addScene(std::move(scene));
    }
    QVERIFY(watch.expired());
    QCOMPARE(current, static_cast<QOpenGLContext*>(nullptr));
}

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
